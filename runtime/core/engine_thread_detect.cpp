#include "runtime/core/engine_thread_detect.h"

#include <regex>

#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"

namespace Global {

std::string EngineThreadDetect::RecordPath() {
    return engine::Application::persistentDataPath() + "/data/engine_thread_detect.txt";
}

std::vector<EngineThreadDetect::DetectMsg> EngineThreadDetect::ParseRecords(const std::string& text) {
    static const std::regex total("\\|Blocking TotalTime : (.*?)\\|");
    std::vector<DetectMsg> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        DetectMsg m;
        m.EventTime = line.substr(0, bar);
        std::smatch match;
        m.TotalTime = std::regex_search(line, match, total) ? match[1].str() : "0.0";
        m.Msg = line;
        out.push_back(std::move(m));
    }
    return out;
}

void EngineThreadDetect::Init() {
    std::string text;
    const std::string path = RecordPath();
    if (engine::FileReader::ReadAll(path, text, 4 << 20) && !text.empty()) {
        PreDetectMsgs = ParseRecords(text);
        engine::AtomicFileWriter::WriteFile(path, "");
    }
    _isInitialized = true;
}

}  // namespace Global
