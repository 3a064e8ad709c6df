#pragma once
// Joins the sound facade to the code that plays sounds below it: the level
// view's command sounds, the collect targets' arrival sound and the level
// preloader's clips and level set.

void InstallAudioHooks();
