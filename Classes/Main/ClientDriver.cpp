#include "ClientDriver.h"

#include "AppController.h"
#include "AppDelegate.h"
#include "ClientExit.h"
#include "ClientSignals.h"
#include "LocalNotification.h"

#include "Common/GameRuntimeInfor.h"
#include "Common/NotificaitonCenter.h"
#include "Common/Storage/UserDefaultManager.h"

#include "CCDirector.h"
#include "SimpleAudioEngine.h"
#include "dfont/dfont_manager.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCApplication.h"
#include "platform/CCEGLViewProtocol.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "platform/CCTime.h"

#include <png.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The virtual clock behind CCTime while a driver runs.
int64_t g_virtualMicros = 0;

void virtualClock(cc_timeval* tv)
{
    tv->tv_sec = g_virtualMicros / 1000000;
    tv->tv_usec = static_cast<int32_t>(g_virtualMicros % 1000000);
}

int64_t wallMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool parseSeconds(const std::string& text, double& seconds)
{
    if (text.empty() || text.size() > 16) {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == nullptr || *end != '\0' || !std::isfinite(value) || value < 0 || value > ClientDriver::kMaxSeconds) {
        return false;
    }
    seconds = value;
    return true;
}

// Records the life-cycle events while a step runs.
class EventRecorder : public CNotificationDelegate {
public:
    EventRecorder()
    {
        CNotificationCenter::getInstance()->registerNotification(NOTIFY_ENTER_BACKGROUND, this);
        CNotificationCenter::getInstance()->registerNotification(NOTIFY_ENTER_FOREGROUND, this);
    }
    ~EventRecorder() override
    {
        CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_ENTER_BACKGROUND, this);
        CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_ENTER_FOREGROUND, this);
    }
    void notifyEvent(NOTIFY_TYPE type, void* /*data*/) override { events.push_back(static_cast<int>(type)); }
    std::vector<int> events;
};

bool animationRunning()
{
    auto* director = dynamic_cast<CCDisplayLinkDirector*>(CCDirector::sharedDirector());
    return director != nullptr && !director->isInvalid();
}

} // namespace

bool ClientDriver::parseScript(const std::string& text, std::vector<DriverCommand>& commands, std::string& error)
{
    commands.clear();
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ';')) {
        const std::string command = trim(part);
        if (command.empty()) {
            continue;
        }
        if (commands.size() >= kMaxCommands) {
            error = "more than " + std::to_string(kMaxCommands) + " commands";
            return false;
        }
        const size_t space = command.find(' ');
        const std::string name = command.substr(0, space);
        const std::string argument = space == std::string::npos ? std::string() : trim(command.substr(space + 1));
        DriverCommand c;
        if (name == "wait" && parseSeconds(argument, c.seconds)) {
            c.kind = DriverCommand::kWait;
        } else if (name == "background" && argument.empty()) {
            c.kind = DriverCommand::kBackground;
        } else if (name == "foreground" && argument.empty()) {
            c.kind = DriverCommand::kForeground;
        } else if (name == "resign" && argument.empty()) {
            c.kind = DriverCommand::kResign;
        } else if (name == "active" && argument.empty()) {
            c.kind = DriverCommand::kActive;
        } else if (name == "dump" && argument.empty()) {
            c.kind = DriverCommand::kDump;
        } else if (name == "shot" && !argument.empty()) {
            c.kind = DriverCommand::kShot;
            c.text = argument;
        } else if (name == "exit") {
            char* end = nullptr;
            const long status = std::strtol(argument.c_str(), &end, 10);
            if (argument.empty() || *end != '\0' || status < 0 || status > 125) {
                error = "exit needs a status of 0 to 125";
                return false;
            }
            c.kind = DriverCommand::kExit;
            c.status = static_cast<int>(status);
        } else if (name == "until" || name == "tap" || name == "type" || name == "key" || name == "toast" ||
                   name == "box") {
            error = "'" + name + "' needs the page framework, which this build does not have";
            return false;
        } else {
            error = "bad command '" + command.substr(0, 64) + "'";
            return false;
        }
        commands.push_back(c);
    }
    return true;
}

ClientDriver::ClientDriver(AppDelegate* application, DriverOptions options, FILE* out)
    : m_app(application), m_options(std::move(options)), m_out(out)
{
    ClientExit::beginDrivenRun();
}

ClientDriver::~ClientDriver()
{
    ClientExit::endDrivenRun();
    if (m_options.headless) {
        CCTime::setClock(nullptr);
    }
}

int ClientDriver::runHeadless()
{
    g_virtualMicros = wallMicros();
    CCTime::setClock(&virtualClock);
    const int64_t wallStart = wallMicros();
    const int64_t virtualStart = g_virtualMicros;
    step(0.0);
    CCDirector* director = CCDirector::sharedDirector();
    while (!m_ended) {
        g_virtualMicros += static_cast<int64_t>(kFrame * 1e6);
        const double virtualElapsed = static_cast<double>(g_virtualMicros - virtualStart) / 1e6;
        const double wallElapsed = static_cast<double>(wallMicros() - wallStart) / 1e6;
        const double lead = virtualElapsed - m_options.aheadFactor * wallElapsed;
        if (lead > 0) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(static_cast<int64_t>(lead / m_options.aheadFactor * 1e6)));
        }
        director->mainLoop();
        CCApplication::runTickCallbacks();
        step(virtualElapsed);
    }
    return finish();
}

bool ClientDriver::step(double elapsed)
{
    if (m_ended) {
        return false;
    }
    m_elapsed = elapsed;
    while (!m_ended && elapsed >= m_waitUntil && m_next < m_options.script.size()) {
        run(m_options.script[m_next++]);
        if (ClientExit::isRequested()) {
            endRun();
        }
    }
    if (ClientExit::isRequested()) {
        endRun();
        return false;
    }
    if (isQuitRequested()) {
        std::fprintf(m_out, "quit signal=%d\n", quitRequestSignal());
        quit();
        return false;
    }
    const bool scriptDone = m_options.hasScript && m_next >= m_options.script.size() && elapsed >= m_waitUntil;
    const bool timeUp = !m_options.hasScript && elapsed >= m_options.seconds;
    if (scriptDone || timeUp) {
        quit();
        return false;
    }
    return true;
}

void ClientDriver::quit()
{
    // The end of a run is a quit: reminder scheduled, settings flushed, exit 0. A window run's
    // loop quits on the window close the launcher posts once the run has ended: quitting here
    // as well would schedule a second reminder.
    if (m_options.headless) {
        m_app->quit();
    }
    endRun();
}

void ClientDriver::endRun()
{
    m_ended = true;
    m_status = ClientExit::isRequested() ? ClientExit::status() : 0;
}

int ClientDriver::finish()
{
    if (!m_finished) {
        m_finished = true;
        std::fprintf(m_out, "run_end exit=%d\n", m_status);
        std::fflush(m_out);
    }
    return m_status;
}

void ClientDriver::run(const DriverCommand& command)
{
    switch (command.kind) {
    case DriverCommand::kWait:
        // Measured from the pass the command runs in.
        m_waitUntil = m_elapsed + command.seconds;
        break;
    case DriverCommand::kBackground: {
        EventRecorder recorder;
        m_app->enterBackground();
        for (int event : recorder.events) {
            printLifeCycle(event);
        }
        break;
    }
    case DriverCommand::kForeground: {
        EventRecorder recorder;
        m_app->enterForeground();
        for (int event : recorder.events) {
            printLifeCycle(event);
        }
        break;
    }
    case DriverCommand::kResign:
        AppController::applicationWillResignActive();
        std::fprintf(m_out, "paused=%d\n", CCDirector::sharedDirector()->isPaused() ? 1 : 0);
        break;
    case DriverCommand::kActive:
        AppController::applicationDidBecomeActive();
        std::fprintf(m_out, "paused=%d\n", CCDirector::sharedDirector()->isPaused() ? 1 : 0);
        break;
    case DriverCommand::kDump:
        dump();
        break;
    case DriverCommand::kShot:
        shot(command.text);
        break;
    case DriverCommand::kExit:
        ClientExit::exitWith(command.status);
        break;
    }
    std::fflush(m_out);
}

void ClientDriver::printLifeCycle(int event)
{
    const bool music = CUserDefaultManager::getInstance()->getValue(USER_KEY_MUSIC, true);
    const auto records = LocalNotification::records();
    cc_timeval now{};
    CCTime::getTimeOfDay(&now, nullptr);
    const bool playing = audio::SimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying();
    std::fprintf(m_out, "event=%d animation=%s music_switch=%s music=%s reminders=%zu badge=%d\n", event,
                 animationRunning() ? "running" : "stopped", music ? "on" : "off", playing ? "playing" : "silent",
                 records.size(), LocalNotification::applicationBadge());
    for (const auto& r : records) {
        std::fprintf(m_out, "reminder fire=+%lld repeat=%s badge=%d sound=%s text=%s\n",
                     static_cast<long long>(r.fireTime - now.tv_sec), r.repeat.c_str(), r.badge, r.sound.c_str(),
                     r.text.c_str());
    }
}

void ClientDriver::dump()
{
    CGameRuntimeInfor* facts = CGameRuntimeInfor::getInstance();
    std::fprintf(m_out, "platform=%s\n", facts->getPlatform().c_str());
    std::fprintf(m_out, "device_id=%s\n", facts->getDeviceId().c_str());
    std::fprintf(m_out, "device_model=%s\n", facts->getDeviceMode().c_str());
    int fonts = 0;
    for (int size = 18; size <= 50; size += 2) {
        const std::string alias = "Font_" + std::to_string(size);
        if (dfont::FontFactory::instance()->find_font(alias.c_str(), false) != nullptr) {
            ++fonts;
        }
    }
    std::fprintf(m_out, "fonts=%d\n", fonts);
    std::fprintf(m_out, "font_copy=%s\n", AppDelegate::fontCopyName(AppDelegate::lastFontCopy()));
    CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
    if (view != nullptr) {
        const CCSize design = view->getDesignResolutionSize();
        std::fprintf(m_out, "design=%.0fx%.0f %s\n", static_cast<double>(design.width),
                     static_cast<double>(design.height),
                     view->getResolutionPolicy() == kResolutionFitInside ? "show_all" : "other");
    }
    const auto& paths = CCFileUtils::sharedFileUtils()->getSearchPaths();
    for (size_t i = 0; i < paths.size(); ++i) {
        const bool relative = paths[i].empty() || paths[i][0] != '/';
        std::fprintf(m_out, "search_path[%zu]=%s%s\n", i, relative ? m_options.resourceRoot.c_str() : "",
                     paths[i].c_str());
    }
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    std::fprintf(m_out, "scene_children=%u\n", scene != nullptr ? scene->getChildrenCount() : 0u);
}

bool ClientDriver::shot(const std::string& file)
{
    std::string path = file;
    if (!path.empty() && path[0] != '/' && !m_options.shotsFolder.empty()) {
        path = m_options.shotsFolder + "/" + path;
    }
    CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
    if (view == nullptr) {
        std::fprintf(m_out, "shot=%s error=no view\n", path.c_str());
        return false;
    }
    // The last frame is in the back buffer only until the next swap: draw one now.
    CCDirector::sharedDirector()->drawScene();
    const CCSize frame = view->getFrameSize();
    const bool ok = writeFramePng(path, static_cast<int>(frame.width), static_cast<int>(frame.height), m_out);
    std::fprintf(m_out, "shot=%s %s\n", path.c_str(), ok ? "ok" : "failed");
    return ok;
}

bool ClientDriver::writeFramePng(const std::string& path, int width, int height, FILE* out)
{
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    engine::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    engine::glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(out, "shot: cannot write %s\n", path.c_str());
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // GL rows run bottom-up: a negative stride writes them top-down.
    const png_int_32 stride = -static_cast<png_int_32>(width * 4);
    const int written = png_image_write_to_stdio(&image, file, 0, pixels.data(), stride, nullptr);
    const bool closed = std::fclose(file) == 0;
    if (written == 0 || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}
