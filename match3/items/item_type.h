#pragma once
// Item kinds; a value divided by 10000 gives the item's layer. Only the kinds
// that level reading files its data managers under are listed so far.

#include <cstdint>

enum class ItemType : int32_t {
    WaterMap = 2,
    MailerMap = 3,
    PicnicBlanketMap = 10002,
    GrassMap = 10003,
    Field = 10006,
    ConveyorMap = 20001,
    Jam = 40007,
    JamBox = 40009,
    Buttons = 40013,
    Cat = 40014,
    StreetLamp = 40020,
    StreetLampNew = 40021,
    Cropper = 40026,
    Magnet = 40037,
    CupBoard = 40049,
    HardBlanket = 40052,
    Dog = 40057,
    Bookcase = 40065,
    RoseConveyor = 40071,
    CandyCane = 40075,
    ColorPalette = 40076,
    MachineTool = 40077,
    Lamp = 40085,
    RainbowTube = 40094,
    PotStand = 40096,
    PowerLink = 40097,
    ColorBottleMaker = 40098,
    BombBox = 40099,
    ReelMap = 70001,
    CurtainMap = 70002,
    IronNetwork = 70004,
    Mat = 70006,
    GlassCoverMap = 70007,
};
