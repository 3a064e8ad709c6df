#pragma once
// Editor tools over the FlatBuffers schema compiler: table-access code for
// the native side and for Lua, and level data converted from JSON to binary.
// The compiler runs from an argument vector, never through a shell.

#include <functional>
#include <string>
#include <vector>

namespace Core::Editor {

class InLevelFlatBufferUtility {
public:
    // The tool folder (the compiler's working directory when it exists).
    static std::string FlatcExePath();
    // "flatc", found through the search path.
    static std::string FlatcExe();

    struct Result {
        int exitCode = -1;
        std::string output;  // standard output
        std::string errors;  // standard error
    };
    // Runs the compiler with these arguments and waits for it, in workDir
    // (empty: the tool folder when it exists).
    static Result Run(const std::vector<std::string>& args, const std::string& workDir = {});

    // options: compiler options separated by blanks.
    static void GenCode(bool wait, const std::string& schemaFilePath, const std::string& outputPath,
                        const std::string& options, std::function<void()> callback);
    static void GenCSCode(bool wait, const std::string& schemaFilePath, const std::string& outputPath);
    // Lua code; every .lua below the output is rewritten to .lua.txt with the
    // runtime's flatbuffers module path.
    static void GenLuaCode(bool wait, const std::string& schemaFilePath, const std::string& outputPath);
    static void LuaPostProcess(const std::string& outputPath);
    // JSON level data to binary. With wait, any compiler output is a failure
    // thrown as "关卡数据转换失败:" + output; without it the failure is logged.
    static void GenBinFile(bool wait, const std::string& schemaFilePath, const std::string& jsonFilePath,
                           const std::string& outputBinPath, std::function<void()> callback);
};

}  // namespace Core::Editor
