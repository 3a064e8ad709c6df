-- The headless host's boot pipeline: the start-up steps in order, each
-- announced on standard output; the asynchronous ones chain through their
-- task handles. Sets BootFinished when the last step is done.

local B = CS.BootingUpCommon

local function step(name, run)
    print("boot step " .. name)
    run()
end

step("InitAdjust", B.InitAdjust)
step("ActiveLog", function() B.ActiveLog(CS.Config.IsLogOpen) end)
step("CoreHotFix", B.CoreHotFix)
step("InitBugly", B.InitBugly)
step("InitAccount", B.InitAccount)
step("InitUserId", B.InitUserId)
-- The scripts' analytics senders: the tidy, common and FTUE events (the
-- loading report and the network events among them) go out as collected
-- events with the fields they carry.
step("InitDataCollect", function()
    local D = CS.DataCollectManager.Instance
    D._sendTidyEvent = function(name, record, ignoreUserId, needLevelField, eventTime)
        D:SendDataCollect(name, record, eventTime)
    end
    D._sendCommonEvent = function(name, record) D:SendDataCollect(name, record) end
    D._sendFtueEvent = function(name) D:SendFtueDataCollect(name) end
end)
step("FixedResolution", B.FixedResolution)
step("UploadDetectMsg", B.UploadDetectMsg)

local function async(name, start, next)
    print("boot step " .. name)
    start():ContinueWith(function(ok)
        print("boot step " .. name .. " done: " .. tostring(ok))
        next()
    end)
end

async("Preload", B.Preload, function()
    async("LoadProto", B.LoadProto, function()
        async("LoadLua", B.LoadLua, function()
            local R = CS.BootingUpResourceSystem.CreateInstance()
            async("InitResourcesEnvironment", function() return R:InitResourcesEnvironment() end, function()
            async("PauseDlc", function() return R:PauseDlc() end, function()
            async("RepairInvalidAssetsAsync", function() return R:RepairInvalidAssetsAsync(0, 0.2) end, function()
            async("CheckOverwriteInstallAsyncInternal", function() return R:CheckOverwriteInstallAsyncInternal() end, function()
            async("DlcLoadDomain", function() return R:DlcLoadDomain() end, function()
            async("WaitSQLiteInit", function() return R:WaitSQLiteInit() end, function()
            async("DlcInitialize", function() return R:DlcInitialize() end, function()
            async("ActiveVersionUpdate", function() return R:ActiveVersionUpdate() end, function()
            async("InitChannelConfig", CS.Util.InitChannelConfig, function()
            -- The word filter started with the channel: one typed text it masks, one it lets through.
            for _, typed in ipairs({"What the heck is this", "Welcome to the garden"}) do
                print("text filter: \"" .. typed .. "\" -> \"" .. CS.WordsFilterTool.SensitiveWordsReplace(typed, "*") .. "\"")
            end
            -- The first start of an installation shows the opening video over the loading.
            local cg = CS.CgLoginController.Instance
            step("CgLoginController.Enter", function() cg:Enter() end)
            local L = CS.LanguageManager.Instance
            async("LanguageManager.InitAsync", function() return L:InitAsync() end, function()
            if cg:Enable() and cg.playerController then
                -- The player takes its video when it starts, on the frame after it was made.
                local video = cg.playerController.CGVideoPlayer
                print("opening video " .. (video and video.clip.name or cg.playerController.CGPlayer.name) .. " playing")
            end
            -- The texts of the player's language, and when two features open.
            print("ui text 1000: " .. L:getUIText(1000))
            CS.FunctionUnlockManager.LoadConfig("FunctionUnlock/FunctionUnlock.bin")
            for _, name in ipairs({CS.FunctionName.Mail, CS.FunctionName.NewHome}) do
                print("feature " .. name .. " opens at level " .. CS.FunctionUnlockManager.GetUnlockLevel(name))
            end
            -- The fly path curves the tables list, loaded ahead of their first flight.
            local flights = CS.Singleton.GetInstance("Core.FlyPathManager")
            async("FlyPathManager.PreLoadFlyPathData", function() return flights:PreLoadFlyPathData() end, function()
            step("CloseMainUIRoot", B.CloseMainUIRoot)
            step("InitAudio", function()
                CS.AudioManager.Instance:Init()
                -- The loading music plays from here until a scene changes it.
                CS.AudioManager.Instance:playBGMusic(10000)  -- AuidoLoadingBG
            end)
            -- Nobody watches the headless host's opening video: its skip button
            -- is pressed once the loading is done, and the boot goes on when
            -- the video is over (the play is then stored: later starts show none).
            local function afterOpeningVideo(next)
                if not cg:Enable() or not cg.playerController then
                    next()
                    return
                end
                print("boot step OpeningVideo.SkipCG")
                cg:RegisterAndExecute(function(showing)
                    if not showing then
                        print("boot step OpeningVideo.SkipCG done: true")
                        next()
                    end
                end)
                cg.playerController:SetSkipBtnState(true)
                cg.playerController:SkipCG()
            end
            afterOpeningVideo(function()
            -- The events this content runs: a newer long-task issue replaces the older ones.
            step("SetRunningEvents", function()
                CS.GameLogic.setIssue("901110005", true)
                print("running events: " .. table.concat(CS.GameLogic.getIssue(), ","))
            end)
            -- The home guide over the content's guide tables: the scripts
            -- present its steps and answer its conditions (the step is for
            -- levels 1 to 100); the first start reports trigger 5, whose step
            -- shows on a later frame.
            step("SetupHomeGuide", function()
                GuideManager = {}
                function GuideManager:OnMatchGuideStart(triggerId) end
                function GuideManager:OnMatchGuideEnd(triggerId) end
                function GuideManager:OnGuideEnter(id, group, stage, type, force, trigger) end
                function GuideManager:OnGuideExit(id, group, stage, type, force, trigger) end
                function GuideManager:Reset() end
                GuideControlGroup = {}
                function GuideControlGroup:enterGuide(type, highlights)
                    print("home guide: step " .. CS.GuideManager.Instance:GetCurrentGuideId() .. " shown, group type "
                        .. type .. ", highlights " .. tostring(highlights))
                end
                function GuideControlGroup:exitGuide(type, highlights) end
                DataCollector = {}
                function DataCollector:collect() return 1, 0, false, false, 0 end
                function DataCollector:IsPass(id, group, stage) return false end
                local guides = CS.GuideManager.Instance
                guides:Setup(5)
                print("home guide: set up " .. tostring(guides:IsInitialized()))
                guides:Trigger(5)
            end)
            print("boot finished: version " .. CS.Config.Version .. ", environment " .. CS.Config.RuntimeEnv)
            BootFinished = true
            end)
            end)
            end)
            end)
            end)
            end)
            end)
            end)
            end)
            end)
            end)
            end)
        end)
    end)
end)
