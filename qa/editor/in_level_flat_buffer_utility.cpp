/*
 * Generates code and binary level data by running the FlatBuffers compiler flatc as a child
 * process and collecting what it prints. Each request builds an argument list, and Run starts the
 * process and returns output, errors and exit code; the caller chooses whether that happens at
 * once or on a detached thread. Lua generation adds a rewriting pass after the compiler ends.
 * Callbacks run on whichever thread did the work, so with wait false that is not the caller's
 * thread.
 */
#include "qa/editor/in_level_flat_buffer_utility.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/log_console.h"

namespace Core::Editor {

namespace fs = std::filesystem;

namespace {

void Log(const std::string& text) { engine::LogConsole::Write(engine::LogType::Log, text); }

// Splits on blanks only and knows no quoting, so a single option must not contain a blank; paths
// are passed as arguments of their own instead.
std::vector<std::string> SplitOptions(const std::string& options) {
    std::vector<std::string> out;
    std::istringstream in(options);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::string Joined(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) out += (out.empty() ? "" : " ") + a;
    return out;
}

void Detach(std::function<void()> work) { std::thread(std::move(work)).detach(); }

}  // namespace

std::string InLevelFlatBufferUtility::FlatcExePath() {
    return engine::Application::dataPath() + "/../development_tools/TableFlatBuffer/";
}

std::string InLevelFlatBufferUtility::FlatcExe() { return "flatc"; }

InLevelFlatBufferUtility::Result InLevelFlatBufferUtility::Run(const std::vector<std::string>& args,
                                                               const std::string& workDir) {
    Result r;
    int out[2], err[2];
    // Close-on-exec keeps the pipe ends out of other programs started meanwhile, which would
    // otherwise hold them open and delay end of file. dup2 clears the flag on the child's two
    // copies.
    if (pipe2(out, O_CLOEXEC) != 0) return r;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return r;
    }
    // Built before the fork, because the child of a threaded process should not allocate memory.
    // cargv points into these strings, so argv must not change afterwards.
    std::vector<std::string> argv{FlatcExe()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::error_code ec;
    const std::string dir = workDir.empty() ? FlatcExePath() : workDir;
    const bool useDir = fs::is_directory(dir, ec);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // _exit leaves without running the parent's exit handlers or flushing its copied buffers;
        // 126 and 127 follow the shell's codes for cannot run and not found.
        if (useDir && chdir(dir.c_str()) != 0) _exit(126);
        execvp(cargv[0], cargv.data());
        _exit(127);
    }
    // The parent's write ends must go, or the reads below would never see end of file.
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        return r;
    }
    // Both pipes are watched together: reading one to its end first could block forever while the
    // child waits on the other, full pipe.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    char buf[4096];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? r.output : r.errors).append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                // poll ignores an entry with a negative descriptor, so the finished pipe drops
                // out.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code and reports -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

namespace {

void GenCodeIn(bool wait, const std::string& schema, const std::string& output, const std::string& options,
               std::function<void()> callback, const std::string& workDir) {
    // A missing schema ends here without the callback, whereas GenBinFile still calls it.
    if (!fs::exists(schema)) return;
    std::vector<std::string> args{"-o", output};
    for (std::string& o : SplitOptions(options)) args.push_back(std::move(o));
    args.push_back(schema);
    auto run = [args, workDir, callback = std::move(callback)] {
        InLevelFlatBufferUtility::Result r = InLevelFlatBufferUtility::Run(args, workDir);
        if (!r.output.empty() || !r.errors.empty()) Log(r.output + r.errors);
        if (callback) callback();
    };
    if (wait) run();
    else Detach(run);
}

}  // namespace

void InLevelFlatBufferUtility::GenCode(bool wait, const std::string& schema, const std::string& output,
                                       const std::string& options, std::function<void()> callback) {
    GenCodeIn(wait, schema, output, options, std::move(callback), {});
}

void InLevelFlatBufferUtility::GenCSCode(bool wait, const std::string& schema, const std::string& output) {
    GenCode(wait, schema, output, "-n", nullptr);
}

void InLevelFlatBufferUtility::GenLuaCode(bool wait, const std::string& schema, const std::string& output) {
    // This compiler writes Lua files below its working directory whatever -o
    // says, so it runs in the output folder (with an absolute schema path).
    std::error_code ec;
    // Run changes into the folder only if it exists, so it is made first.
    fs::create_directories(output, ec);
    GenCodeIn(wait, fs::absolute(schema, ec).string(), fs::absolute(output, ec).string(), "--lua", [output] { LuaPostProcess(output); },
              fs::absolute(output, ec).string());
}

void InLevelFlatBufferUtility::LuaPostProcess(const std::string& outputPath) {
    std::error_code ec;
    std::vector<fs::path> files;
    // The files are listed first, since adding and removing them during the walk could upset the
    // iteration.
    for (auto it = fs::recursive_directory_iterator(outputPath, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".lua") files.push_back(it->path());
    const std::string from = "require('flatbuffers')", to = "require('FlatBuffers.Lua.flatbuffers')";
    for (const fs::path& f : files) {
        std::string text;
        if (!engine::FileReader::ReadAll(f.string(), text, 64 << 20)) continue;
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        const std::string target = f.string() + ".txt";
        fs::remove(target, ec);
        // The Lua file goes only after its copy is written, so a failed write keeps the source.
        if (engine::AtomicFileWriter::WriteFile(target, text)) fs::remove(f, ec);
    }
}

void InLevelFlatBufferUtility::GenBinFile(bool wait, const std::string& schema, const std::string& json,
                                          const std::string& outputBin, std::function<void()> callback) {
    if (!fs::exists(schema)) {
        if (callback) callback();
        return;
    }
    const std::vector<std::string> args{"-o", outputBin, "-b", schema, "--raw-binary", "--force-defaults", json};
    if (wait) {
        Result r = Run(args);
        // Any text on standard output counts as failure, even with exit code 0.
        if (!r.output.empty()) throw std::runtime_error("关卡数据转换失败:" + r.output);
        if (r.exitCode != 0) throw std::runtime_error("关卡数据转换失败:" + r.errors);
        Log(r.output);
        if (callback) callback();
        return;
    }
    // An exception leaving a thread would end the program, so failures are logged here instead of
    // thrown.
    Detach([args, callback = std::move(callback)] {
        Result r = Run(args);
        std::istringstream lines(r.output);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty()) Log(line);
            else engine::LogConsole::Write(engine::LogType::Error, "关卡数据转换失败:" + line);
        }
        Log("----- " + Joined(args));
        if (r.exitCode != 0)
            engine::LogConsole::Write(engine::LogType::Error, "关卡数据转换失败:" + r.errors);
        Log("---Exit-- " + Joined(args));
        if (callback) callback();
    });
}

}  // namespace Core::Editor
