#include "ClientDriver.h"

#include "AppController.h"
#include "AppDelegate.h"
#include "ClientExit.h"
#include "ClientSignals.h"
#include "LocalNotification.h"

#include "Frame/MessageBox.h"
#include "Launch/LaunchFrame.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "Common/GameRuntimeInfor.h"
#include "Common/NotificaitonCenter.h"
#include "Common/Storage/SQLiteManager.h"
#include "Common/Storage/UserDefaultManager.h"
#include "Network/NetworkCenter.h"

#include "CCDirector.h"
#include "kazmath/GL/matrix.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCEditBox/CCEditBoxImplLinux.h"
#include "HttpClient.h"
#include "RichControls/CCHTMLLabel.h"
#include "CCProtocols.h"
#include "SimpleAudioEngine.h"
#include "cocoa/CCArray.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "dfont/dfont_manager.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCApplication.h"
#include "platform/CCEGLViewProtocol.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "platform/CCTime.h"

#include <cxxabi.h>
#include <png.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>
#include <typeinfo>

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

bool parseUntil(const std::string& argument, DriverCommand& c)
{
    const size_t gap = argument.find_first_of(" \t");
    if (argument.rfind("tag:", 0) != 0 || gap == std::string::npos) {
        return false;
    }
    const std::string tag = argument.substr(4, gap - 4);
    char* end = nullptr;
    const long value = std::strtol(tag.c_str(), &end, 10);
    if (tag.empty() || tag.size() > 6 || *end != '\0' || !parseSeconds(trim(argument.substr(gap)), c.seconds)) {
        return false;
    }
    c.kind = DriverCommand::kUntil;
    c.number = static_cast<int>(value);
    return true;
}

// "PAGE.NAME": a page class or tag:N, a dot, a name.
bool isBoundTarget(const std::string& text)
{
    const size_t dot = text.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < text.size() && text.size() <= 256 &&
           text.find_first_of(" \t") == std::string::npos;
}

// The topmost node of class `page` under `node` (itself included): the later child first.
CCNode* findPageOfClass(CCNode* node, const std::string& page)
{
    if (ClientDriver::className(node) == page) {
        return node;
    }
    if (node->getChildren() == nullptr) {
        return nullptr;
    }
    node->sortAllChildren();
    CCObject* item = nullptr;
    CCARRAY_FOREACH_REVERSE(node->getChildren(), item)
    {
        if (CCNode* found = findPageOfClass(static_cast<CCNode*>(item), page)) {
            return found;
        }
    }
    return nullptr;
}

// The first node under `node` (itself included) bound as `name`, in tree order.
CCNode* findBound(CCNode* node, const std::string& name, const extension::CCBBindingRecorder& bindings)
{
    if (bindings.boundAs(node, name)) {
        return node;
    }
    if (node->getChildren() == nullptr) {
        return nullptr;
    }
    node->sortAllChildren();
    CCObject* item = nullptr;
    CCARRAY_FOREACH(node->getChildren(), item)
    {
        if (CCNode* found = findBound(static_cast<CCNode*>(item), name, bindings)) {
            return found;
        }
    }
    return nullptr;
}

// The first edit box under `node` (itself included) in tree order; with `editing`, only one
// being edited.
extension::CCEditBox* findEditBox(CCNode* node, bool editing)
{
    if (auto* box = dynamic_cast<extension::CCEditBox*>(node)) {
        extension::CCEditBoxImpl* impl = box->getEditBoxImpl();
        if (!editing || (impl != nullptr && impl->isEditing())) {
            return box;
        }
    }
    if (node->getChildren() == nullptr) {
        return nullptr;
    }
    node->sortAllChildren();
    CCObject* item = nullptr;
    CCARRAY_FOREACH(node->getChildren(), item)
    {
        if (extension::CCEditBox* found = findEditBox(static_cast<CCNode*>(item), editing)) {
            return found;
        }
    }
    return nullptr;
}

bool isBoxButton(const std::string& name)
{
    return name == "box:ok" || name == "box:cancel" || name == "box:ignore" || name == "box:close";
}

// The top message box in the scene (last among equals), or null.
CMessageBox* topMessageBox()
{
    CCScene* scene = CScenseManager::getInstance()->getScene();
    if (scene == nullptr || scene->getChildren() == nullptr) {
        return nullptr;
    }
    scene->sortAllChildren();
    CMessageBox* top = nullptr;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(scene->getChildren(), child)
    {
        if (auto* box = dynamic_cast<CMessageBox*>(child)) {
            top = box;
        }
    }
    return top;
}

// The characters a rich label shows: its markup without the tags and with the five entities
// read.
std::string shownText(const std::string& markup)
{
    std::string text;
    bool inTag = false;
    for (size_t i = 0; i < markup.size(); ++i) {
        const char ch = markup[i];
        if (inTag) {
            inTag = ch != '>';
            continue;
        }
        if (ch == '<') {
            inTag = true;
            continue;
        }
        if (ch == '&') {
            static const std::pair<const char*, char> kEntities[] = {
                {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool read = false;
            for (const auto& entity : kEntities) {
                const size_t length = std::strlen(entity.first);
                if (markup.compare(i, length, entity.first) == 0) {
                    text += entity.second;
                    i += length - 1;
                    read = true;
                    break;
                }
            }
            if (read) {
                continue;
            }
        }
        text += ch;
    }
    return text;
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
        } else if (name == "until") {
            if (!parseUntil(argument, c)) {
                error = "until needs 'tag:N S'";
                return false;
            }
        } else if (name == "tap" && (isBoxButton(argument) || isBoundTarget(argument))) {
            c.kind = DriverCommand::kTap;
            c.text = argument;
        } else if (name == "login" && argument.empty()) {
            c.kind = DriverCommand::kLogin;
        } else if (name == "pay") {
            std::istringstream words(argument);
            std::string word;
            while (words >> word) {
                c.words.push_back(word);
            }
            char* end = nullptr;
            const bool ok = c.words.size() == 6 && (std::strtol(c.words[0].c_str(), &end, 10), *end == '\0') &&
                            (std::strtol(c.words[1].c_str(), &end, 10), *end == '\0') &&
                            (std::strtoll(c.words[2].c_str(), &end, 10), *end == '\0');
            if (!ok) {
                error = "pay needs 'PRICE PRODUCT PLAYER ORDER ADDRESS SERVER'";
                return false;
            }
            c.kind = DriverCommand::kPay;
        } else if (name == "key" && argument == "back") {
            c.kind = DriverCommand::kKeyBack;
        } else if (name == "toast") {
            const size_t last = argument.find_last_of(" \t");
            if (last == std::string::npos || !parseSeconds(argument.substr(last + 1), c.seconds)) {
                error = "toast needs 'TEXT S'";
                return false;
            }
            c.kind = DriverCommand::kToast;
            c.text = trim(argument.substr(0, last));
        } else if (name == "box") {
            const size_t gap = argument.find_first_of(" \t");
            const std::string flags = argument.substr(0, gap);
            char* end = nullptr;
            const long value = std::strtol(flags.c_str(), &end, 10);
            if (flags.empty() || *end != '\0' || value < 0 || value > 7 || gap == std::string::npos) {
                error = "box needs 'FLAGS TEXT' with flags 0 to 7";
                return false;
            }
            c.kind = DriverCommand::kBox;
            c.number = static_cast<int>(value);
            c.text = trim(argument.substr(gap));
        } else if (name == "type" && !argument.empty()) {
            c.kind = DriverCommand::kType;
            c.text = argument;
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
    m_bindings.install();
    LaunchFrame::setHandOverListener([this](bool built) {
        // The launch page leaves in this very pass: its picture now.
        trackPages();
        shootPages(true, true);
        if (!built) {
            std::fprintf(m_out, "page 2 not built\n");
            std::fflush(m_out);
        }
    });
}

ClientDriver::~ClientDriver()
{
    LaunchFrame::setHandOverListener(nullptr);
    // The controls keep their listener: this one goes now.
    if (AccountControl::getInstance()->getDelegate() == this) {
        AccountControl::getInstance()->setDelegate(nullptr);
    }
    CPaymentControl::getInstance()->removeDelegate(this);
    ClientExit::endDrivenRun();
    if (m_options.headless) {
        CCTime::setClock(nullptr);
        CNetworkCenter::getInstance()->setClock(nullptr);
    }
}

int ClientDriver::runHeadless()
{
    g_virtualMicros = wallMicros();
    CCTime::setClock(&virtualClock);
    // Request time-outs run on the same clock as the timers.
    CNetworkCenter::getInstance()->setClock([] {
        cc_timeval now{};
        virtualClock(&now);
        return now;
    });
    const int64_t wallStart = wallMicros();
    const int64_t virtualStart = g_virtualMicros;
    step(0.0);
    CCDirector* director = CCDirector::sharedDirector();
    while (!m_ended) {
        if (holdClock()) {
            // A request is in flight: frames run so its answer is delivered, time stands still.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            g_virtualMicros += static_cast<int64_t>(kFrame * 1e6);
        }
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

bool ClientDriver::holdClock()
{
    const extension::CCHttpClient* http = extension::CCHttpClient::existingInstance();
    if (http == nullptr || http->pendingRequests() == 0) {
        m_holdSince = -1;
        return false;
    }
    // Every answer delivered starts a new bound: a chain of downloads holds as long as it moves.
    const int64_t now = wallMicros();
    if (m_holdSince < 0 || http->deliveredResponses() != m_holdDelivered) {
        m_holdSince = now;
        m_holdDelivered = http->deliveredResponses();
    }
    return now - m_holdSince < static_cast<int64_t>(m_options.maxClockHold * 1e6);
}

bool ClientDriver::step(double elapsed)
{
    if (m_ended) {
        return false;
    }
    m_elapsed = elapsed;
    trackPages();
    if (m_touchDown) {
        // The finger going up may close a page: it has its picture first.
        shootPages(true);
        m_touchDown = false;
        int id = 0;
        CCDirector::sharedDirector()->getOpenGLView()->handleTouchesEnd(1, &id, &m_touchX, &m_touchY);
    }
    pollUntil();
    while (!m_ended && !ClientExit::isRequested() && !m_waitingForTag && !m_touchDown && elapsed >= m_waitUntil &&
           m_next < m_options.script.size()) {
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
    const bool scriptDone = m_options.hasScript && m_next >= m_options.script.size() && elapsed >= m_waitUntil &&
                            !m_waitingForTag && !m_touchDown;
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
    if (!m_ended) {
        shootPages(true);
    }
    m_ended = true;
    m_status = ClientExit::isRequested() ? ClientExit::status() : 0;
}

int ClientDriver::finish()
{
    if (!m_finished) {
        m_finished = true;
        // The launch's outcome: the recorded version and the resource rows.
        const std::string version = CUserDefaultManager::getInstance()->getValue(USER_KEY_VERSION, std::string());
        int recorded = 0;
        SQLiteManager* db = SQLiteManager::getInstance();
        if (db->openDB(LaunchFrame::kDatabase)) {
            recorded = db->isTableExist("resdownloadfile") ? db->getDataCount("resdownloadfile") : 0;
            db->closeDB();
        }
        const int inGame = CGameRuntimeInfor::getInstance()->isInGame() ? 1 : 0;
        std::fprintf(m_out, "run_end exit=%d version=%s recorded=%d in_game=%d\n", m_status, version.c_str(), recorded,
                     inGame);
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
    case DriverCommand::kUntil:
        m_waitingForTag = true;
        m_untilTag = command.number;
        m_untilDeadline = m_elapsed + command.seconds;
        pollUntil();
        break;
    case DriverCommand::kTap:
        if (isBoxButton(command.text)) {
            tapBox(command.text.substr(4));
        } else {
            tapBound(command.text);
        }
        break;
    case DriverCommand::kKeyBack: {
        // The key may close a page: it has its picture first.
        shootPages(true);
        // Every keypad delegate hears it, in the order they were added; the list is copied
        // because a handler may close its page.
        CCArray* handlers = CCDirector::sharedDirector()->getKeypadDispatcher()->getDelegates();
        std::vector<CCKeypadHandler*> held;
        CCObject* item = nullptr;
        CCARRAY_FOREACH(handlers, item)
        {
            auto* handler = static_cast<CCKeypadHandler*>(item);
            handler->retain();
            held.push_back(handler);
        }
        std::fprintf(m_out, "key=back delegates=%zu\n", held.size());
        for (CCKeypadHandler* handler : held) {
            handler->getDelegate()->keyBackClicked();
            handler->release();
        }
        break;
    }
    case DriverCommand::kToast:
        TSToast::showToast(command.text, static_cast<float>(command.seconds), ccc3(255, 255, 255));
        break;
    case DriverCommand::kLogin:
        AccountControl::getInstance()->login(this);
        break;
    case DriverCommand::kPay: {
        _productInfo info;
        info.price = std::atoi(command.words[0].c_str());
        info.productId = std::atoi(command.words[1].c_str());
        info.playerId = std::strtoll(command.words[2].c_str(), nullptr, 10);
        info.orderId = command.words[3];
        info.serverAddress = command.words[4];
        info.serverId = command.words[5];
        CPaymentControl::getInstance()->doPay(this, info);
        break;
    }
    case DriverCommand::kBox: {
        CMessageBox* box = CMessageBox::createMessageBox(command.text, command.number, this, false);
        std::fprintf(m_out, "box=%s\n", box != nullptr ? "open" : "not built");
        // It enters the scene on the next frame: the next command waits for it.
        m_waitUntil = m_elapsed + kFrame / 2;
        break;
    }
    case DriverCommand::kType:
        type(command.text);
        break;
    }
    std::fflush(m_out);
}

void ClientDriver::onGotSDKUserInfo(std::string name)
{
    std::fprintf(m_out, "login_name=%s account=%s\n", name.c_str(),
                 CGameRuntimeInfor::getInstance()->getAccountId().c_str());
    std::fflush(m_out);
}

void ClientDriver::onGotSDKPayInfo(int code, std::string /*text*/)
{
    std::fprintf(m_out, "pay_result=%d\n", code);
    std::fflush(m_out);
}

void ClientDriver::onClickMessageBox(unsigned long /*dialogId*/, int button)
{
    std::fprintf(m_out, "box_answer=%d\n", button);
    std::fflush(m_out);
}

void ClientDriver::trackPages()
{
    CCScene* scene = CScenseManager::getInstance()->getScene();
    std::vector<CCNode*> children;
    if (scene != nullptr && scene->getChildren() != nullptr) {
        CCObject* item = nullptr;
        CCARRAY_FOREACH(scene->getChildren(), item)
        {
            children.push_back(static_cast<CCNode*>(item));
        }
    }
    // Gone pages are forgotten before new ones are matched, so a new node at a freed address is
    // a page of its own.
    std::vector<SeenPage> kept;
    for (const SeenPage& page : m_pages) {
        for (CCNode* child : children) {
            if (child == page.node && child->getTag() == page.tag && className(child) == page.className) {
                kept.push_back(page);
                break;
            }
        }
    }
    m_pages.swap(kept);
    for (CCNode* child : children) {
        bool known = false;
        for (const SeenPage& page : m_pages) {
            known = known || page.node == child;
        }
        if (!known) {
            m_pages.push_back({child, child->getTag(), className(child), m_elapsed, false});
        }
    }
    shootPages(false);
}

void ClientDriver::shootPages(bool all, bool insideFrame)
{
    bool drawn = false;
    for (SeenPage& page : m_pages) {
        if (page.shot || (!all && m_elapsed - page.since < 1.0)) {
            continue;
        }
        page.shot = true;
        std::string png = "none";
        CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
        if (!m_options.shotsFolder.empty() && view != nullptr) {
            if (!drawn && insideFrame) {
                engine::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                if (CCScene* scene = CCDirector::sharedDirector()->getRunningScene()) {
                    kmGLPushMatrix();
                    scene->visit();
                    kmGLPopMatrix();
                }
                drawn = true;
            } else if (!drawn) {
                CCDirector::sharedDirector()->drawScene();
                drawn = true;
            }
            const std::string path =
                m_options.shotsFolder + "/page_" + std::to_string(++m_pageShots) + "_" + page.className + ".png";
            const CCSize frame = view->getFrameSize();
            if (writeFramePng(path, static_cast<int>(frame.width), static_cast<int>(frame.height), m_out)) {
                png = path;
            }
        }
        std::fprintf(m_out, "page=%s tag=%d png=%s\n", page.className.c_str(), page.tag, png.c_str());
    }
}

void ClientDriver::fail(const char* what, int status)
{
    std::fprintf(m_out, "%s\n", what);
    ClientExit::exitWith(status);
}

void ClientDriver::pollUntil()
{
    if (!m_waitingForTag) {
        return;
    }
    if (CScenseManager::getInstance()->getChildByTag(static_cast<SCENSE_NODE_TAG>(m_untilTag)) != nullptr) {
        m_waitingForTag = false;
        std::fprintf(m_out, "found tag:%d\n", m_untilTag);
    } else if (m_elapsed >= m_untilDeadline) {
        m_waitingForTag = false;
        const std::string line = "timeout tag:" + std::to_string(m_untilTag);
        fail(line.c_str(), 1);
    }
}

void ClientDriver::tapBox(const std::string& button)
{
    CMessageBox* box = topMessageBox();
    CCNode* target = nullptr;
    if (box != nullptr) {
        if (button == "close") {
            target = box->getCloseButton();
        } else {
            target = box->getButton(button == "ok"       ? CMessageBox::BUTTON_OK
                                    : button == "cancel" ? CMessageBox::BUTTON_CANCEL
                                                         : CMessageBox::BUTTON_IGNORE);
        }
    }
    if (target == nullptr || !target->isVisible()) {
        fail("no_target", 1);
        return;
    }
    tapNode(target);
}

void ClientDriver::tapBound(const std::string& target)
{
    const size_t dot = target.rfind('.');
    const std::string page = target.substr(0, dot);
    const std::string name = target.substr(dot + 1);
    CCScene* scene = CScenseManager::getInstance()->getScene();
    CCNode* found = nullptr;
    if (scene != nullptr && scene->getChildren() != nullptr) {
        scene->sortAllChildren();
        const bool byTag = page.rfind("tag:", 0) == 0;
        const std::string tag = byTag ? page.substr(4) : std::string();
        // The topmost page that answers to PAGE. A page class may also sit inside another page
        // (the home page in the main scene's frame root); a tag names a scene child only.
        CCObject* item = nullptr;
        CCARRAY_FOREACH_REVERSE(scene->getChildren(), item)
        {
            auto* child = static_cast<CCNode*>(item);
            CCNode* matched =
                byTag ? (std::to_string(child->getTag()) == tag ? child : nullptr) : findPageOfClass(child, page);
            if (matched != nullptr) {
                found = findBound(matched, name, m_bindings);
                break;
            }
        }
    }
    if (found == nullptr || !found->isVisible()) {
        fail("no_target", 1);
        return;
    }
    tapNode(found);
}

void ClientDriver::type(const std::string& text)
{
    CCScene* scene = CScenseManager::getInstance()->getScene();
    extension::CCEditBox* box = nullptr;
    if (scene != nullptr) {
        box = findEditBox(scene, true);
    }
    if (box == nullptr && scene != nullptr && scene->getChildren() != nullptr) {
        // The topmost page that holds an edit box: a toast or overlay above it has none.
        scene->sortAllChildren();
        CCObject* item = nullptr;
        CCARRAY_FOREACH_REVERSE(scene->getChildren(), item)
        {
            box = findEditBox(static_cast<CCNode*>(item), false);
            if (box != nullptr) {
                break;
            }
        }
    }
    const bool editing = box != nullptr && box->getEditBoxImpl() != nullptr && box->getEditBoxImpl()->isEditing();
    if (box == nullptr || !box->isVisible() || (!editing && !extension::CCEditBoxScriptedInput::begin(box))) {
        fail("no_target", 1);
        return;
    }
    // The box's text after return: a refused piece (too long, a control character) leaves it out.
    box->retain();
    extension::CCEditBoxScriptedInput::type(box, text);
    extension::CCEditBoxScriptedInput::pressReturn(box);
    std::fprintf(m_out, "editbox_text=%s\n", box->getText());
    box->release();
}

void ClientDriver::tapNode(CCNode* node)
{
    // Down now at the centre of the node, up on the next pass.
    const CCSize size = node->getContentSize();
    const CCPoint centre = node->convertToWorldSpace(CCPoint(size.width / 2, size.height / 2));
    CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
    const CCRect& area = view->getViewPortRect();
    const float designHeight = view->getDesignResolutionSize().height;
    m_touchX = centre.x * view->getScaleX() + area.origin.x;
    m_touchY = (designHeight - centre.y) * view->getScaleY() + area.origin.y;
    int id = 0;
    view->handleTouchesBegin(1, &id, &m_touchX, &m_touchY);
    m_touchDown = true;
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
    // The manager's scene: the director runs it from the frame after start-up.
    CCScene* scene = CScenseManager::getInstance()->getScene();
    std::fprintf(m_out, "scene_children=%u\n", scene != nullptr ? scene->getChildrenCount() : 0u);
    if (scene == nullptr || scene->getChildren() == nullptr) {
        return;
    }
    scene->sortAllChildren();
    unsigned index = 0;
    CCObject* item = nullptr;
    CCARRAY_FOREACH(scene->getChildren(), item)
    {
        auto* child = static_cast<CCNode*>(item);
        std::fprintf(m_out, "child[%u] tag=%d z=%d class=%s visible=%d\n", index, child->getTag(), child->getZOrder(),
                     className(child).c_str(), child->isVisible() ? 1 : 0);
        std::vector<std::string> texts;
        collectTexts(child, texts);
        for (size_t i = 0; i < texts.size(); ++i) {
            std::fprintf(m_out, "child[%u].text[%zu]=%s\n", index, i, texts[i].c_str());
        }
        ++index;
    }
}

void ClientDriver::collectTexts(CCNode* node, std::vector<std::string>& texts)
{
    if (auto* rich = dynamic_cast<extension::CCHTMLLabel*>(node)) {
        // Its glyphs are children of its own: the markup says what they show.
        const char* markup = rich->getString();
        texts.push_back(shownText(markup != nullptr ? markup : ""));
        return;
    }
    if (auto* label = dynamic_cast<CCLabelProtocol*>(node)) {
        const char* text = label->getString();
        texts.emplace_back(text != nullptr ? text : "");
    }
    if (node->getChildren() == nullptr) {
        return;
    }
    node->sortAllChildren();
    CCObject* item = nullptr;
    CCARRAY_FOREACH(node->getChildren(), item)
    {
        collectTexts(static_cast<CCNode*>(item), texts);
    }
}

std::string ClientDriver::className(CCNode* node)
{
    const char* mangled = typeid(*node).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain != nullptr ? plain : mangled;
    std::free(plain);
    // Engine classes carry their namespace; the game's have none.
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

CCNode* ClientDriver::findBoundNode(CCNode* root, const std::string& name) const
{
    return root != nullptr ? findBound(root, name, m_bindings) : nullptr;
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
