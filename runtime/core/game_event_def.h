/*
 * Keeps the event ids in one macro list and expands that list into named compile-time constants,
 * so a name and its number are written down together in a single place. Code that includes the
 * header can read an id as a GameEventDef member, or expand the list again with a macro of its own
 * that takes a name and a value. Entry and All offer the ids as run-time data, for callers that
 * hold a name as text rather than as C++ code. Nothing here sends or receives an event, and no
 * mutable state is kept.
 */
#pragma once
// The application event ids, grouped by thousands; the first id of a group
// bears the group's name. Values are fixed: scripts and saved flows use them.

#include <cstdint>
#include <span>
#include <string_view>

// X is a macro taking (name, value), applied to one entry after another. Each line but the last
// needs its closing backslash, and notes inside must keep the block form: a // note would swallow
// the entries after it, since lines are joined before comments are dropped. Values are written
// out, not counted, so adding or moving an entry leaves the other numbers alone. Dividing by 1000
// finds the block: 1005 gives 1 and 12803 gives 12, but the MP ids spread over 20, 21 and 30. The
// numbers ascend down the list without repeats.
#define TESSILY_GAME_EVENT_IDS(X)                 \
    /* application, connection, outside services */ \
    X(ApplicationEvent, 0)                        \
    X(ApplicationResumeFocus, 1)                  \
    X(ApplicationLoseFocus, 2)                    \
    X(ApplicationPause, 3)                        \
    X(ApplicationResume, 4)                       \
    X(HelpShiftUnreadMessageCountUpdate, 5)       \
    X(HelpShiftSessionEnd, 6)                     \
    X(ApplicationQuit, 7)                         \
    X(HelpShiftUpdateMeta, 8)                     \
    X(DLCDownloadComplete, 9)                     \
    X(FontLoaded, 10)                             \
    X(LoginCompleteResponse, 11)                  \
    X(HeartbeatResponse, 12)                      \
    X(ConnectResult, 13)                          \
    X(Disconnected, 14)                           \
    X(ShowABFailedConfirmUI, 15)                  \
    X(ShowABErrorUI, 16)                          \
    X(SwitchWorldEnd, 17)                         \
    X(InitWorldOffset, 18)                        \
    X(SelectResolution, 19)                       \
    /* user interface */                          \
    X(UIEvent, 1000)                              \
    X(UIAndroidBackKeyPress, 1001)                \
    X(UITaskSkip, 1002)                           \
    X(HideInQueueUIAndHUD, 1003)                  \
    X(CancelHideInQueueUIAndHUD, 1004)            \
    X(ShowBalloon, 1005)                          \
    X(HideBalloon, 1006)                          \
    X(PauseBalloon, 1007)                         \
    X(ResumeBalloon, 1008)                        \
    X(ShowDialog, 1009)                           \
    X(HideDialog, 1010)                           \
    X(ShowFullScreen, 1011)                       \
    X(HideFullScreen, 1012)                       \
    X(ShowFullScreenText, 1013)                   \
    X(HideFullScreenText, 1014)                   \
    X(ShowOpenUI, 1015)                           \
    X(HideOpenUI, 1016)                           \
    X(ShowIllustration, 1017)                     \
    X(HideIllustration, 1018)                     \
    X(AddUIMask, 1019)                            \
    X(RemoveUIMask, 1020)                         \
    X(ThreeInOneLongTouchEnter, 1021)             \
    X(ThreeInOneLongTouchExit, 1022)              \
    X(ThreeInOneEnter, 1023)                      \
    X(ThreeInOneExit, 1024)                       \
    X(ThreeInOneConfirm, 1025)                    \
    X(ThreeInOneCancel, 1026)                     \
    X(ThreeInOneTokenNotEnough, 1027)             \
    X(CanvasScaleChange, 1028)                    \
    X(ShowOtherUI, 1029)                          \
    X(ThreeInOneLongTouch, 1030)                  \
    X(ShowTipText, 1031)                          \
    X(ShowDialogSelectUI, 1032)                   \
    X(HideDialogSelectUI, 1033)                   \
    X(HUDShow, 1034)                              \
    X(HUDHide, 1035)                              \
    X(HideTipText, 1036)                          \
    X(UITextLanguage, 1100)                       \
    X(UITextLanguageObject, 1101)                 \
    X(UIEnterGameScene, 1200)                     \
    X(UIExitGameScene, 1201)                      \
    /* scene, guide, task and dialog */           \
    X(SceneEvent, 2000)                           \
    X(SceneCreate, 2001)                          \
    X(SceneDestroy, 2002)                         \
    X(TokenChange, 2003)                          \
    X(GuideEnter, 2004)                           \
    X(GuideExit, 2005)                            \
    X(GuideLoadComplete, 2006)                    \
    X(DialogClickNext, 2007)                      \
    X(TaskStart, 2008)                            \
    X(TaskTimelineReady, 2009)                    \
    X(TaskTimelinePlay, 2010)                     \
    X(TaskEnd, 2011)                              \
    X(DialogClickSkip, 2012)                      \
    X(CreatedTempScene, 2013)                     \
    X(TaskReloadFinish, 2014)                     \
    X(PayStart, 2015)                             \
    X(PayFinish, 2016)                            \
    X(TaskUIEnd, 2017)                            \
    X(TimelineStart, 2018)                        \
    /* the running level */                       \
    X(GameEvent, 3000)                            \
    X(GameChessBoardStable, 3001)                 \
    X(GameIsTateSingleEnd, 3002)                  \
    X(GameIsTateAllEnd, 3003)                     \
    X(GameEnterSwapState, 3004)                   \
    X(GameNoticeGrass, 3005)                      \
    X(GameOldStableEnd, 3006)                     \
    X(GameCurtainItemDead, 3007)                  \
    X(GameUseHammer, 3008)                        \
    X(GameUseRake, 3009)                          \
    X(GameUseGlove, 3010)                         \
    X(GameUseCleaner, 3011)                       \
    X(ClickGuideMask, 3012)                       \
    X(GameUseStep, 3013)                          \
    X(GameInSwapAndCanTouch, 3014)                \
    X(GameChessBoardEnter, 3015)                  \
    X(GameUseTool, 3016)                          \
    X(GameConfirmUseProp, 3017)                   \
    X(GameClickSkip, 3018)                        \
    /* home and story world */                    \
    X(HomeEvent, 4000)                            \
    X(SimpleTapNpc, 4001)                         \
    X(SimpleTapFur, 4002)                         \
    X(SimpleTapArea, 4003)                        \
    X(LongTapFur, 4004)                           \
    X(LongTapStartFur, 4005)                      \
    X(LongTapEndFur, 4006)                        \
    X(TouchEndFur, 4007)                          \
    X(GMTaskJump, 4008)                           \
    X(ShowTaskTopTips, 4009)                      \
    X(HideTaskTopTips, 4010)                      \
    X(SetupDLCStatusButton, 4011)                 \
    X(ClickHomeBoard, 4012)                       \
    X(OpenNameEditorUI, 4013)                     \
    X(CreateHomeBoard, 4014)                      \
    X(InteractiveFur, 4015)                       \
    X(DestroyActivityFur, 4016)                   \
    X(CreateEaselFur, 4017)                       \
    X(SdkRefresh, 4018)                           \
    X(SdkInitResult, 4019)                        \
    X(TaskTimelineComplete, 4020)                 \
    X(LongTouchNpcExit, 4021)                     \
    X(FinishedTask, 4022)                         \
    X(SdkFriendRefresh, 4023)                     \
    X(PermissionsResult, 4024)                    \
    X(FurnitureEnter, 4025)                       \
    X(FurnitureExit, 4026)                        \
    X(FurnitureColorEnter, 4027)                  \
    X(FurnitureColorExit, 4028)                   \
    X(InquireAreaColor, 4029)                     \
    X(UpdateAreaColor, 4030)                      \
    X(InquireFurniture, 4031)                     \
    X(AvatarChange, 4032)                         \
    X(AvatarChangeReturn, 4033)                   \
    X(SwitchWorldAsyncOK, 4034)                   \
    X(AreaLoadingPercent, 4035)                   \
    X(AddNpc, 4036)                               \
    X(PurchaseTransactionSuccess, 4037)           \
    X(HomeSceneStartPopupDialog, 4038)            \
    X(StartGamePreload, 4039)                     \
    /* start-up */                                \
    X(BootingUpEvent, 10000)                      \
    X(BU_RS_ThrowExceptionThenQuit, 10001)        \
    X(BU_RS_ThrowExceptionThenQuitResult, 10002)  \
    X(BU_RS_SpaceInsufficient, 10003)             \
    X(BU_RS_SpaceInsufficientResult, 10004)       \
    X(BU_RS_RepairError, 10005)                   \
    X(BU_RS_RepairErrorResult, 10006)             \
    X(BU_RS_CantRepairError, 10007)               \
    X(BU_RS_CantRepairErrorResult, 10008)         \
    X(BU_RS_PreloadThaiFontDone, 10009)           \
    X(BU_RS_OpenRepairFirstPack, 10010)           \
    X(BU_UI_SetPercent3Param, 10011)              \
    X(BU_UI_SetPercent, 10012)                    \
    X(BU_RS_CloseRepairFirstPack, 10013)          \
    /* new home world */                          \
    X(TownShipEvent, 12000)                       \
    X(OpenBuildingEditor, 12001)                  \
    X(CloseBuildingEditor, 12002)                 \
    X(OpenBuildingEditorLongTouchStart, 12003)    \
    X(OpenBuildingEditorLongTouchExit, 12004)     \
    X(ExtendEvent, 12100)                         \
    X(OpenNewHomeExtendView, 12101)               \
    X(ShowExtendProgress, 12102)                  \
    X(ShowExtendFinish, 12103)                    \
    X(HideExtendProgress, 12104)                  \
    X(UpdateExtendProgress, 12105)                \
    X(ShowLockedExtendTip, 12106)                 \
    X(UnselectExtendLand, 12107)                  \
    X(CancelBuildingSelect, 12108)                \
    X(OpenNewHomeAccelerate, 12200)               \
    X(HideNewHomeAccelerate, 12201)               \
    X(UpdateNewHomeAccelerate, 12202)             \
    X(SelectFarmField, 12300)                     \
    X(OpenFishingHudView, 12400)                  \
    X(ChangeFishingRod, 12401)                    \
    X(OnClickCottageView, 12500)                  \
    X(TerrainEvent, 12600)                        \
    X(PlaceTerrainError, 12601)                   \
    X(RenderBlockTerrain, 12602)                  \
    X(DestroyRenderBlockTerrain, 12603)           \
    X(ShowBuildingProsperity, 12700)              \
    X(HideBuildingProsperity, 12701)              \
    X(OpenFuncBuildUnlockView, 12800)             \
    X(UpdateUnlockProgress, 12801)                \
    X(ShowUnlockAccelerateBtn, 12802)             \
    X(HideUnlockAccelerateBtn, 12803)             \
    /* board-game mini-game */                    \
    X(MPStart, 20000)                             \
    X(MPEnterRoom, 20001)                         \
    X(MpOpenMainHud, 20002)                       \
    X(MPBuildClick, 21000)                        \
    X(MPGridClick, 30001)                         \
    X(MPCustomClick, 30002)                       \
    /* vendor SDK results */                      \
    X(SDKInternalEvent, 100000)                   \
    X(SDK_Internal_LoginSuccess, 100001)          \
    X(SDK_Internal_LoginFailed, 100002)           \
    X(SDK_Internal_SwitchAccountSuccess, 100003)  \
    X(SDK_Internal_LogoutSuccess, 100004)         \
    X(SDK_Internal_InitSuccess, 100005)           \
    X(SDK_Internal_InitFailed, 100006)            \
    X(SDK_Internal_ExitGame, 100007)              \
    X(SDK_Internal_Privace_OK, 100008)            \
    X(SDK_Internal_Privace_Cancel, 100009)

namespace Core::Event {

// A scope for the constants, used as GameEventDef::ShowBalloon without making an object. The ids
// are plain uint32_t members, not an enum, so they compare with other integers directly and the
// compiler does not object to a number that is not in the table. The largest, 100009, does not fit
// in 16 bits: storing SDKInternalEvent (100000) in a uint16_t would leave 100000 - 65536 = 34464.
// Zero is a real id, ApplicationEvent, so it cannot also stand for "no event".
struct GameEventDef {
// The semicolon belongs in this macro because the list puts nothing but white space between its
// entries. X(ShowBalloon, 1005) becomes static constexpr uint32_t ShowBalloon = 1005; and the
// result can serve as a case label or in a static_assert. Static constexpr members are implicitly
// inline, so they need no definition in a .cpp file even when bound to a reference. This helper is
// undefined right after use, while the list macro stays visible to includers, whatever namespace
// they are in.
#define TESSILY_GAME_EVENT_CONST(name, value) static constexpr uint32_t name = value;
    // Passes the helper's name without arguments, so the list can apply it to each pair. Members
    // of one struct need distinct names, so an id listed twice by name stops the build here,
    // whereas two names sharing one number would compile without complaint; keeping numbers unique
    // is up to whoever edits the list. Names must also differ from Entry and All, which live in
    // the same struct.
    TESSILY_GAME_EVENT_IDS(TESSILY_GAME_EVENT_CONST)
#undef TESSILY_GAME_EVENT_CONST

    struct Entry {
        // A view that owns no characters: the text it points to must outlive the entry, as a
        // string literal does. A string_view promises no terminating zero, so code handing the
        // name to a C interface needs size() along with data(). Comparison is exact and
        // case-sensitive, which matters for near forms such as MPEnterRoom and MpOpenMainHud.
        std::string_view name;
        // Same type as the constants, so the two compare without conversion. The number is not the
        // entry's place in the table, because the blocks leave gaps: ids 0 to 19 fill indexes 0 to
        // 19, UIEvent (1000) comes at index 20 and SceneEvent (2000) at 61. Finding an entry by
        // number therefore takes a search, not an index. Each listed value also fits in a signed
        // 32-bit integer.
        uint32_t value;
    };
    // Every id by name, in table order (for the Lua side).
    static std::span<const Entry> All();
};

}  // namespace Core::Event
