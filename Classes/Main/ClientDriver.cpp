/*
 * Drives the game client from a script of ';'-separated commands and reports what happens as text
 * lines on a stream. parseScript turns the text into DriverCommand records. The constructor hooks
 * listeners into the launch page, toasts, floating text, recharge checkpoints and network sends.
 * runHeadless moves a virtual clock one frame at a time and calls step after each frame. step
 * tracks and photographs pages, moves any touch gesture, polls a tag wait and runs commands until
 * one of them leaves state to finish on later passes: a wait deadline, a tag wait, a gesture or a
 * pending row touch. The run ends through an exit request or a quit, and finish prints the closing
 * summary once.
 */
#include "ClientDriver.h"

#include "AppController.h"
#include "AppDelegate.h"
#include "ClientExit.h"
#include "ClientSignals.h"
#include "LocalNotification.h"

#include "Frame/MessageBox.h"
#include "Launch/LaunchFrame.h"
#include "Main/CMainFrame.h"
#include "Main/CMainScene.h"
#include "Recharge/RechargeControl.h"
#include "SceneManager.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "Common/GameRuntimeInfor.h"
#include "Common/NotificaitonCenter.h"
#include "Common/Storage/SQLiteManager.h"
#include "Common/Storage/UserDefaultManager.h"
#include "Network/NetworkCenter.h"
#include "pb/MessageText.h"

#include "CCDirector.h"
#include "CCDirectorFrames.h"
#include "kazmath/GL/matrix.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCEditBox/CCEditBoxImplLinux.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "GUI/CCScrollView/CCTableViewCell.h"
#include "HttpClient.h"
#include "RichControls/CCHTMLLabel.h"
#include "CCProtocols.h"
#include "SimpleAudioEngine.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "support/CCLiveObjects.h"
#include "text_input_node/CCIMEDispatcher.h"
#include "text_input_node/CCTextFieldTTF.h"
#include "dfont/dfont_manager.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCApplication.h"
#include "platform/CCEGLViewProtocol.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "platform/CCTime.h"

#include <cxxabi.h>
#include <png.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <thread>
#include <typeinfo>

using namespace engine;

namespace {

// A request as the driver prints it: a payment's token is a credential and stays off the output.
std::string sentMessageLine(const google::protobuf::Message& message)
{
    // Only a field named "token" that is a set string is masked. Any other message prints as it
    // is.
    const google::protobuf::FieldDescriptor* token = message.GetDescriptor()->FindFieldByName("token");
    if (token == nullptr || token->type() != google::protobuf::FieldDescriptor::TYPE_STRING ||
        !message.GetReflection()->HasField(message, token)) {
        return messageTextLine(message);
    }
    // The mask goes on a copy of the same type, so the request really being sent keeps its token.
    std::unique_ptr<google::protobuf::Message> shown(message.New());
    shown->CopyFrom(message);
    shown->GetReflection()->SetString(shown.get(), token, "(hidden)");
    return messageTextLine(*shown);
}

// The virtual clock behind CCTime while a driver runs headless; `wall` moves the time of day
// by the offset, which the frame clock and its pacing never see.
int64_t g_virtualMicros = 0;
// Added to by wall commands. runHeadless and the destructor set it back to zero, so each run
// starts without an offset.
int64_t g_wallOffsetMicros = 0;

// Splits microseconds into seconds and the remainder; for example, 3250000 gives 3 s and 250000
// µs.
void toTimeval(int64_t micros, cc_timeval* tv)
{
    tv->tv_sec = micros / 1000000;
    tv->tv_usec = static_cast<int32_t>(micros % 1000000);
}

// Installed in CCTime by runHeadless. g_virtualMicros moves only between frames, so every read
// during one frame sees the same time.
void virtualClock(cc_timeval* tv)
{
    toTimeval(g_virtualMicros + g_wallOffsetMicros, tv);
}

// Real time since the epoch. It is the virtual clock's starting point and the yardstick for pacing
// and clock holds.
int64_t wallMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A window run after `wall`: the system's time of day with the offset.
void offsetSystemClock(cc_timeval* tv)
{
    toTimeval(wallMicros() + g_wallOffsetMicros, tv);
}

std::string trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The whole text, at most 16 characters, must be a finite number from 0 to kMaxSeconds. "1.5" is
// taken, while "1.5s", "-1" and "inf" are refused. On refusal `seconds` is left as it was.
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
    // Registers on construction and unregisters on destruction, so a recorder placed in one
    // command's scope hears only what that command raises. Events are kept in the order they
    // arrive.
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

// False for a director of any other type, as well as for one marked invalid.
bool animationRunning()
{
    auto* director = dynamic_cast<CCDisplayLinkDirector*>(CCDirector::sharedDirector());
    return director != nullptr && !director->isInvalid();
}

// The form is "tag:N S". For example, "tag:42 5" gives number 42 and seconds 5. "tag:42 5 6" fails
// because "5 6" is not one number. N is 1 to 6 characters and must parse in full.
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

// The first edit box under `node` (itself included) in tree order; with `editing`, only one
// being edited.
extension::CCEditBox* findEditBox(CCNode* node, bool editing)
{
    // Depth-first, with each node's children sorted first, so the box found first is the earliest
    // in draw order.
    if (auto* box = dynamic_cast<extension::CCEditBox*>(node)) {
        extension::CCEditBoxImpl* impl = box->getEditBoxImpl();
        if (!editing || (impl != nullptr && impl->isEditing())) {
            return box;
        }
    }
    // A node without children ends this branch of the search.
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

// Whether `node` or a node under it is a text field a tap attaches to the keyboard.
bool holdsTextField(CCNode* node)
{
    // Visibility is not checked here: the caller tests the page it searches.
    if (dynamic_cast<CCTextFieldTTF*>(node) != nullptr) {
        return true;
    }
    if (node->getChildren() == nullptr) {
        return false;
    }
    CCObject* item = nullptr;
    CCARRAY_FOREACH(node->getChildren(), item)
    {
        if (holdsTextField(static_cast<CCNode*>(item))) {
            return true;
        }
    }
    return false;
}

bool isBoxButton(const std::string& name)
{
    // These four names skip target parsing; run strips the "box:" prefix and tapBox maps the rest
    // to a button.
    return name == "box:ok" || name == "box:cancel" || name == "box:ignore" || name == "box:close";
}

// The top message box in the scene (last among equals), or null.
CMessageBox* topMessageBox()
{
    // Only direct children of the scene are looked at. Sorting them first puts the box drawn on
    // top last, and the loop keeps the last one it sees.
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

// Works like parseSeconds but takes the caller's range and up to 24 characters. `out` changes only
// on success.
bool parseNumber(const std::string& text, double lo, double hi, double& out)
{
    if (text.empty() || text.size() > 24) {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value) || value < lo || value > hi) {
        return false;
    }
    out = value;
    return true;
}

// Runs of blanks yield no empty words, so "a  b" gives two words.
std::vector<std::string> splitWords(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Commands that take no argument.
const std::pair<const char*, DriverCommand::Kind> kBareCommands[] = {
    {"background", DriverCommand::kBackground},
    {"foreground", DriverCommand::kForeground},
    {"resign", DriverCommand::kResign},
    {"active", DriverCommand::kActive},
    {"dump", DriverCommand::kDump},
    {"login", DriverCommand::kLogin},
    {"registry", DriverCommand::kRegistry},
    {"reach", DriverCommand::kReach},
    {"stats", DriverCommand::kStats},
};

// One command; false with its expected form.
bool parseCommand(const std::string& command, DriverCommand& c, std::string& why)
{
    // The name is the text up to the first blank or tab. The argument is the trimmed rest, and it
    // is empty when there is no blank.
    const size_t space = command.find_first_of(" \t");
    const std::string name = command.substr(0, space);
    const std::string argument = space == std::string::npos ? std::string() : trim(command.substr(space + 1));
    // `why` is set before the result is returned, so a bare command followed by any text reports
    // its expected form.
    for (const auto& bare : kBareCommands) {
        if (name == bare.first) {
            c.kind = bare.second;
            why = std::string("expected ") + bare.first + " with nothing after it";
            return argument.empty();
        }
    }
    if (name == "wait") {
        c.kind = DriverCommand::kWait;
        why = "expected wait S (S from 0 to 86400)";
        return parseSeconds(argument, c.seconds);
    }
    if (name == "shot") {
        c.kind = DriverCommand::kShot;
        c.text = argument;
        why = "expected shot FILE";
        return !argument.empty();
    }
    // Up to three characters in the range 0 to 125; for example, "exit 7" is taken while "exit
    // 126" and "exit" alone are refused.
    if (name == "exit") {
        char* end = nullptr;
        const long status = std::strtol(argument.c_str(), &end, 10);
        c.kind = DriverCommand::kExit;
        c.status = static_cast<int>(status);
        why = "expected exit N (N from 0 to 125)";
        return !argument.empty() && argument.size() <= 3 && *end == '\0' && status >= 0 && status <= 125;
    }
    if (name == "until") {
        why = "expected until tag:N S";
        return parseUntil(argument, c);
    }
    if (name == "tap") {
        c.kind = DriverCommand::kTap;
        c.text = argument;
        // Box buttons are kept as text. The "box:" prefix makes them stand apart from page
        // targets, so they never reach DriverTarget::parse.
        if (isBoxButton(argument)) {
            return true;
        }
        // The target parser's own reason is wrapped inside the tap usage, so an error names both
        // the full form and what was wrong.
        const bool ok = DriverTarget::parse(argument, true, c.target, why);
        why = "expected tap TARGET, tap @X,Y or tap box:ok|cancel|ignore|close (" + why + ")";
        return ok;
    }
    if (name == "drag" || name == "hold") {
        const bool drag = name == "drag";
        // The words split on blanks, so a drag or hold target cannot contain one. For example,
        // "drag Page.list 0 -300 0.5" gives dx 0, dy -300 and seconds 0.5. A drag needs exactly
        // four words and a hold exactly two.
        const std::vector<std::string> words = splitWords(argument);
        c.kind = drag ? DriverCommand::kDrag : DriverCommand::kHold;
        why = std::string(drag ? "expected drag TARGET DX DY S" : "expected hold TARGET S") +
              " (TARGET: PAGE.NAME[#T...][@ROW[.NAME]] or PAGE@ROW[.NAME]; " +
              (drag ? "DX, DY in design points; " : "") + "S from 0 to 86400)";
        const size_t count = drag ? 4 : 2;
        double dx = 0;
        double dy = 0;
        std::string targetWhy;
        if (words.size() != count || !DriverTarget::parse(words[0], false, c.target, targetWhy) ||
            !parseSeconds(words[count - 1], c.seconds)) {
            return false;
        }
        // Both offsets must lie within ±100000 design points.
        if (drag && !(parseNumber(words[1], -100000, 100000, dx) && parseNumber(words[2], -100000, 100000, dy))) {
            return false;
        }
        c.text = words[0];
        c.dx = static_cast<float>(dx);
        c.dy = static_cast<float>(dy);
        return true;
    }
    if (name == "open") {
        double id = 0;
        c.kind = DriverCommand::kOpen;
        why = "expected open ID (a page id from 1 to 9999)";
        // Only whole numbers from 1 to 9999 without a '.' are taken. For example, "open 12" is
        // taken, but "open 12.0" is refused even though its value is whole.
        if (!parseNumber(argument, 1, 9999, id) || id != std::floor(id) || argument.find('.') != std::string::npos) {
            return false;
        }
        c.number = static_cast<int>(id);
        return true;
    }
    if (name == "wall") {
        c.kind = DriverCommand::kWall;
        why = "expected wall S (S from -2592000 to 2592000)";
        // The offset may be negative to move the time of day backwards. The range is
        // ±kMaxWallSeconds.
        return parseNumber(argument, -ClientDriver::kMaxWallSeconds, ClientDriver::kMaxWallSeconds, c.seconds);
    }
    if (name == "pay") {
        c.words = splitWords(argument);
        char* end = nullptr;
        c.kind = DriverCommand::kPay;
        why = "expected pay PRICE PRODUCT PLAYER ORDER ADDRESS SERVER";
        // Six words are needed. The comma operator runs each parse and then tests where it
        // stopped, so price, product and player must each be whole integers. Order, address and
        // server are taken as free text.
        return c.words.size() == 6 && (std::strtol(c.words[0].c_str(), &end, 10), *end == '\0') &&
               (std::strtol(c.words[1].c_str(), &end, 10), *end == '\0') &&
               (std::strtoll(c.words[2].c_str(), &end, 10), *end == '\0');
    }
    if (name == "recharge") {
        double product = 0;
        c.kind = DriverCommand::kRecharge;
        why = "expected recharge PRODUCT (a store product id from 0 to 2147483647)";
        // A whole number from 0 to 2147483647 without a '.', so the cast to int below cannot
        // overflow.
        if (!parseNumber(argument, 0, 2147483647.0, product) || product != std::floor(product) ||
            argument.find('.') != std::string::npos) {
            return false;
        }
        c.number = static_cast<int>(product);
        return true;
    }
    if (name == "key") {
        c.kind = DriverCommand::kKeyBack;
        why = "expected key back";
        return argument == "back";
    }
    if (name == "toast") {
        // The last word is the duration and everything before it is the text. For example, "toast
        // Saved ok 2" gives the text "Saved ok" for 2 seconds. A lone word fails because it has no
        // blank.
        const size_t last = argument.find_last_of(" \t");
        c.kind = DriverCommand::kToast;
        why = "expected toast TEXT S";
        if (last == std::string::npos || !parseSeconds(argument.substr(last + 1), c.seconds)) {
            return false;
        }
        c.text = trim(argument.substr(0, last));
        return true;
    }
    if (name == "box") {
        // The first word holds the flags, from 0 to 7, and text must follow it. For example, "box
        // 3 Are you sure?" gives flags 3 and the text "Are you sure?".
        const size_t gap = argument.find_first_of(" \t");
        const std::string flags = argument.substr(0, gap);
        char* end = nullptr;
        const long value = std::strtol(flags.c_str(), &end, 10);
        c.kind = DriverCommand::kBox;
        c.number = static_cast<int>(value);
        why = "expected box FLAGS TEXT with flags 0 to 7";
        if (flags.empty() || flags.size() > 2 || *end != '\0' || value < 0 || value > 7 || gap == std::string::npos) {
            return false;
        }
        c.text = trim(argument.substr(gap));
        return true;
    }
    if (name == "type") {
        c.kind = DriverCommand::kType;
        c.text = argument;
        why = "expected type TEXT";
        return !argument.empty();
    }
    // The name is cut to 32 characters in the message, and the full command list follows it.
    why = "unknown command '" + name.substr(0, 32) + "'; " + ClientDriver::scriptHelp();
    return false;
}

// How the game opens each page today; an id without a row opens through pushUIById.
struct OpenRow {
    enum How {
        kStartLayer, // the main scene's startLayer
        kHomeSlot,   // the home page's importLayer (the home page shown first)
        kHomePanel,  // the home page's activity panels, through the button handler that opens each
        kMainScene,  // the main scene, then the home page in it
        kScene,      // a scene child at its caller's z-order and tag
    };
    int id;
    How how;
    ZORDER_INSCENSE zOrder;
    SCENSE_NODE_TAG tag;
    // The name of the home page selector that opens a kHomePanel row. It is null on every other
    // row.
    const char* handler;
};

// An id listed twice opens by its last row, because open keeps the last match.
const OpenRow kOpenRows[] = {
    {CCB_ID_MAIN_FRAME, OpenRow::kStartLayer, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_BATTLE_PAGE, OpenRow::kStartLayer, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_EQUIPMENT_PAGE, OpenRow::kStartLayer, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_BACK_PACK_PAGE, OpenRow::kStartLayer, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_OCCUPATION_PAGE, OpenRow::kStartLayer, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_MERCENARY_PAGE, OpenRow::kStartLayer, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_MAP_PAGE, OpenRow::kStartLayer, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_ARENA_PAGE, OpenRow::kHomeSlot, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_ACTIVITIES_PAGE, OpenRow::kHomeSlot, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_MESSAGE_BOARD_POP_UP, OpenRow::kHomeSlot, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_RANKING_SELECT_LIST_POPUP, OpenRow::kHomeSlot, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_ACTIVITIES_CONTINUOUS_LANDING_REWARD, OpenRow::kHomeSlot, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE,
     nullptr},
    {CCB_ID_FRIEND_POPUP, OpenRow::kHomeSlot, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_GUILD_PAGE, OpenRow::kHomeSlot, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_GUILD_RECOMMEND_POPUP, OpenRow::kHomeSlot, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_REGIMENT_WAR_PAGE, OpenRow::kHomeSlot, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_FAIR_PAGE, OpenRow::kHomeSlot, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_ACTIVITY_FESTIVAL, OpenRow::kHomePanel, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, "onFestivalBut"},
    {CCB_ID_ACTIVITIES_TURNTABLE, OpenRow::kHomePanel, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, "onLuckyWheelClick"},
    {CCB_ID_ACTIVITIES_SUFFICIENT_INCENTIVES, OpenRow::kHomePanel, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE,
     "onChargeRewardClick"},
    {CCB_ID_MAIN_SCENE, OpenRow::kMainScene, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_MAIN_SCENE, nullptr},
    {CCB_ID_LAUNCH_FRAME, OpenRow::kScene, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_LAUNCH, nullptr},
    {CCB_ID_LOGIN, OpenRow::kScene, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_LOGIN, nullptr},
    {CCB_ID_LOADING_ANI, OpenRow::kScene, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_LOADING, nullptr},
    {CCB_ID_GENERAL_DECISION_POP_UP, OpenRow::kScene, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_CHOICE_ROLE_PAGE, OpenRow::kScene, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_CREATE_ROLE, nullptr},
    {CCB_ID_LOADING_FRAME_SEVER, OpenRow::kScene, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_SERVER_LIST, nullptr},
    {CCB_ID_BATTLE_SET_UP_POP_UP, OpenRow::kScene, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_BATTLE_SETUP, nullptr},
    {CCB_ID_BATTLE_ACCOUNT_POP_UP, OpenRow::kScene, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_BATTLE_REPORT, nullptr},
    {CCB_ID_RECENT_SPEECH_LIST_POPUP, OpenRow::kScene, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_RECENT_SPEECH, nullptr},
    {CCB_ID_GOODS_INFO_POP_UP, OpenRow::kScene, ZORDER_INSCENSE_TIPS, SCENSE_NODE_TAG_GOODS_INFO, nullptr},
    {CCB_ID_UI_PANEL_BOARD, OpenRow::kScene, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_TOAST, nullptr},
    {CCB_ID_HELP, OpenRow::kScene, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE, nullptr},
    {CCB_ID_FULL_SERVICE_ANNOUCEMENT, OpenRow::kScene, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_MARQUEE, nullptr},
};

// The home page shown in the main scene's frame root, or null.
CMainFrame* homePage(CMainScene* scene)
{
    // The first CMainFrame among the frame root's children. There is none before the main frame
    // has been started.
    CCNode* root = scene->getFrameRoot();
    CCArray* children = root != nullptr ? root->getChildren() : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        if (auto* home = dynamic_cast<CMainFrame*>(children->objectAtIndex(i))) {
            return home;
        }
    }
    return nullptr;
}

// The page startLayer put in the frame root: the battle page when shown, else the one other child.
CCNode* startedPage(CMainScene* scene, int id)
{
    // The battle page counts only while it is visible. For any other id, the first frame-root
    // child that is not the battle page is taken.
    CCNode* battle = scene->getBattlePage();
    if (id == CCB_ID_BATTLE_PAGE) {
        return battle != nullptr && battle->isVisible() ? battle : nullptr;
    }
    CCNode* root = scene->getFrameRoot();
    CCArray* children = root != nullptr ? root->getChildren() : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child != battle) {
            return child;
        }
    }
    return nullptr;
}

// The first page in the home page's slot, or null.
CCNode* slotPage(CMainFrame* home)
{
    // Looks only at the home page's "layerView" member and returns its first child.
    CCNode* slot = home->getMember("layerView");
    CCArray* children = slot != nullptr ? slot->getChildren() : nullptr;
    return children != nullptr && children->count() > 0 ? static_cast<CCNode*>(children->objectAtIndex(0)) : nullptr;
}

// CPU time of the calling thread in milliseconds. Sleeps and other threads do not count, so the
// difference across one frame is that frame's cost on the main loop's thread.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A line of /proc/self/status in KiB ("VmRSS:"), 0 when unreadable.
long statusKiB(const char* key)
{
    // Matches the line by its prefix and reads the number after it. For example, "VmRSS:   51234
    // kB" gives 51234, because strtol skips the blanks and stops at " kB".
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return 0;
    }
    long value = 0;
    char line[256];
    const size_t length = std::strlen(key);
    while (std::fgets(line, sizeof(line), status) != nullptr) {
        if (std::strncmp(line, key, length) == 0) {
            value = std::strtol(line + length, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return value;
}

} // namespace

// Only the recharge control's own checkpoint names are halt marks.
bool ClientDriver::isHaltMark(const std::string& mark)
{
    for (const char* known : CRechargeControl::kCheckpoints) {
        if (mark == known) {
            return true;
        }
    }
    return false;
}

const char* ClientDriver::scriptHelp()
{
    return "script commands, ';' between them (at most 256, 64 KiB in all):\n"
           "  wait S | until tag:N S | background | foreground | resign | active | dump | reach |\n"
           "  registry | stats | shot FILE | exit N | login | key back | toast TEXT S | box FLAGS TEXT |\n"
           "  type TEXT | pay PRICE PRODUCT PLAYER ORDER ADDRESS SERVER | open ID | wall S |\n"
           "  tap TARGET | tap @X,Y | tap box:ok|cancel|ignore|close | drag TARGET DX DY S |\n"
           "  hold TARGET S | recharge PRODUCT\n"
           "  TEXT of type: to the ';' with its blanks (trimmed at the script's end); it goes to the\n"
           "  field that holds the keyboard (tap one first), else to the top page's edit box\n"
           "  TARGET: PAGE.NAME[#T...][@ROW[.NAME]] or PAGE@ROW[.NAME]; PAGE a page class or\n"
           "  tag:N, NAME a member or selector name, #T the first direct child tagged T, @ROW a\n"
           "  row of the first visible table or grid there (scrolled into view first)\n";
}

bool ClientDriver::parseScript(const std::string& text, std::vector<DriverCommand>& commands, std::string& error)
{
    commands.clear();
    // The size is checked before any splitting, so an oversized script is refused whole.
    if (text.size() > kMaxScriptBytes) {
        error = "the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
        return false;
    }
    std::istringstream parts(text);
    std::string part;
    // Every ';' ends a command, so a typed text can never contain one.
    while (std::getline(parts, part, ';')) {
        const std::string command = trim(part);
        if (command.empty()) {
            continue;
        }
        // Positions count only non-empty commands, starting at 1, so stray ";;" sequences do not
        // shift the numbers.
        const std::string position = "command " + std::to_string(commands.size() + 1) + ": ";
        if (commands.size() >= kMaxCommands) {
            error = position + "more than " + std::to_string(kMaxCommands) + " commands";
            return false;
        }
        std::string why;
        DriverCommand c;
        if (!parseCommand(command, c, why)) {
            error = position + why;
            return false;
        }
        if (c.kind == DriverCommand::kType && !parts.eof()) {
            // Text closed by ';' keeps its trailing blanks: they may belong to what is typed (a
            // key "AbC-123 "). At the script's end they are trimmed with the line's end.
            const size_t text = command.find_first_not_of(" \t", command.find_first_of(" \t"));
            // part.find(command) finds where the trimmed command starts in the raw part; `text` is
            // the offset of the first character after the name's blanks. For example, the part "
            // type AbC-123 " followed by ';' gives "AbC-123 " with its blank kept. getline sets
            // eof only on a last part with no ';' after it.
            c.text = part.substr(part.find(command) + text);
        }
        commands.push_back(c);
    }
    return true;
}

ClientDriver::ClientDriver(AppDelegate* application, DriverOptions options, FILE* out)
    : m_app(application), m_options(std::move(options)), m_out(out)
{
    ClientExit::reset();
    m_bindings.install();
    // The fps option is clamped to 1 to kMaxFps. For example, 30 gives a frame of 1/30 s, and 0
    // gives one frame per second.
    m_frameSeconds = 1.0 / std::max(1, std::min(kMaxFps, m_options.fps));
    // insideFrame draws the scene within the current frame, so the picture shows the launch page
    // before it goes.
    LaunchFrame::setHandOverListener([this](bool built) {
        // The launch page leaves in this very pass: its picture now.
        trackPages();
        shootPages(true, true);
        if (!built) {
            std::fprintf(m_out, "page 2 not built\n");
            std::fflush(m_out);
        }
    });
    TSToast::setShownListener([this](const std::string& text, float seconds, const ccColor3B& colour) {
        std::fprintf(m_out, "toast_shown seconds=%g colour=%d,%d,%d text=%s\n", static_cast<double>(seconds), colour.r,
                     colour.g, colour.b, driverscene::oneLine(text).c_str());
        std::fflush(m_out);
    });
    CTextOverLapped::setLineListener([this](const TEXT_OL_INFOR& line) {
        std::fprintf(m_out, "floating colour=%d,%d,%d text=%s\n", line.colour.r, line.colour.g, line.colour.b,
                     driverscene::oneLine(line.text).c_str());
        std::fflush(m_out);
    });
    // The checkpoint hook is set only when a halt mark was asked for. Marks other than the chosen
    // one pass straight through.
    if (!m_options.haltAt.empty()) {
        CRechargeControl::setCheckpoint([this](const char* mark) {
            if (m_options.haltAt != mark) {
                return;
            }
            std::fprintf(m_out, "halt %s\n", mark);
            std::fflush(m_out);
            // Stands for a crash at this step: nothing after it may run, the test kills the process.
            for (;;) {
                std::this_thread::sleep_for(std::chrono::hours(1));
            }
        });
    }
    // Each outgoing request prints with its command id, its overlay and resend flags and its text,
    // with any token masked.
    CNetworkCenter::getInstance()->setSendListener(
        [this](int commandId, const google::protobuf::Message& message, bool overlay, bool resend) {
            std::fprintf(m_out, "send cmd=%d overlay=%d resend=%d text {%s}\n", commandId, overlay ? 1 : 0,
                         resend ? 1 : 0, sentMessageLine(message).c_str());
            std::fflush(m_out);
        });
}

// Undoes every listener the constructor set and releases a row view left pending. Clocks go back
// to the system only when this driver installed them: in a headless run, or after a wall command
// in a window run.
ClientDriver::~ClientDriver()
{
    LaunchFrame::setHandOverListener(nullptr);
    CRechargeControl::setCheckpoint(nullptr);
    TSToast::setShownListener(nullptr);
    CTextOverLapped::setLineListener(nullptr);
    CNetworkCenter::getInstance()->setSendListener(nullptr);
    if (m_rowView != nullptr) {
        m_rowView->release();
        m_rowView = nullptr;
    }
    // The controls keep their listener: this one goes now.
    if (AccountControl::getInstance()->getDelegate() == this) {
        AccountControl::getInstance()->setDelegate(nullptr);
    }
    CPaymentControl::getInstance()->removeDelegate(this);
    if (m_options.headless || m_wallClockInstalled) {
        CCTime::setClock(nullptr);
        CNetworkCenter::getInstance()->setClock(nullptr);
    }
    // With the clocks taken back, a zero offset means a later driver's virtual or offset clock
    // starts from plain time.
    g_wallOffsetMicros = 0;
}

int ClientDriver::runHeadless()
{
    // The virtual clock starts at the real time, so dates read at the start look ordinary.
    g_virtualMicros = wallMicros();
    g_wallOffsetMicros = 0;
    CCTime::setClock(&virtualClock);
    // Request time-outs run on the same clock as the timers.
    CNetworkCenter::getInstance()->setClock([] {
        cc_timeval now{};
        virtualClock(&now);
        return now;
    });
    const int64_t wallStart = wallMicros();
    const int64_t virtualStart = g_virtualMicros;
    // Commands due at time zero run before the first frame is drawn.
    step(0.0);
    CCDirector* director = CCDirector::sharedDirector();
    // A full draw happens once every drawEvery frames, clamped to 1 to kMaxDrawEvery.
    const int drawEvery = std::max(1, std::min(kMaxDrawEvery, m_options.drawEvery));
    int undrawn = 0;
    while (!m_ended) {
        if (holdClock()) {
            // A request is in flight: frames run so its answer is delivered, time stands still.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            // One frame of virtual time. At 60 fps that is llround(16666.67) = 16667 µs.
            g_virtualMicros += std::llround(m_frameSeconds * 1e6);
        }
        const double virtualElapsed = static_cast<double>(g_virtualMicros - virtualStart) / 1e6;
        const double wallElapsed = static_cast<double>(wallMicros() - wallStart) / 1e6;
        // Keeps virtual time at most aheadFactor times real time. For example, with factor 4, 10
        // virtual seconds against 2 real seconds leads by 2. The loop then sleeps 0.5 s, after
        // which 2.5 × 4 = 10 catches up.
        const double lead = virtualElapsed - m_options.aheadFactor * wallElapsed;
        if (lead > 0) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(static_cast<int64_t>(lead / m_options.aheadFactor * 1e6)));
        }
        const double cpuStart = threadCpuMs();
        // A frame that skips drawing still advances the director. It also pops the autorelease
        // pool, so objects autoreleased in it are released as they would be after a drawn frame.
        if (++undrawn >= drawEvery || !DirectorTestAccess::canSkipDrawing(director)) {
            director->mainLoop();
            undrawn = 0;
        } else {
            DirectorTestAccess::advance(director);
            CCPoolManager::sharedPoolManager()->pop();
        }
        CCApplication::runTickCallbacks();
        // Samples are taken only after the first stats command, and at most kMaxFrameSamples of
        // them.
        if (m_countingFrames && m_frameCpuMs.size() < kMaxFrameSamples) {
            m_frameCpuMs.push_back(threadCpuMs() - cpuStart);
        }
        // Commands see virtual seconds since the start, measured after this frame.
        step(virtualElapsed);
    }
    // finish prints the run_end line and returns the status endRun recorded.
    return finish();
}

bool ClientDriver::holdClock()
{
    // What the run waits on: downloads, and game requests behind the loading overlay (a player
    // waits for those too). Time stands still for them, so a slow machine makes a run longer, not
    // different; every answer starts a new bound, so a chain holds as long as it moves.
    const extension::CCHttpClient* http = extension::CCHttpClient::existingInstance();
    const unsigned long downloads = http != nullptr ? http->pendingRequests() : 0;
    const size_t awaited = CNetworkCenter::getInstance()->getLoadingEntries();
    // Nothing is outstanding, so the hold start is cleared. The next request begins a fresh bound.
    if (downloads == 0 && awaited == 0) {
        m_holdSince = -1;
        return false;
    }
    const unsigned long delivered = http != nullptr ? http->deliveredResponses() : 0;
    const int64_t now = wallMicros();
    // Any delivered response or change in the awaited count restarts the bound, so a chain of
    // requests holds the clock for as long as it moves.
    if (m_holdSince < 0 || delivered != m_holdDelivered || awaited != m_holdAwaited) {
        m_holdSince = now;
        m_holdDelivered = delivered;
        m_holdAwaited = awaited;
    }
    // After maxClockHold real seconds with no change, the hold lapses. Virtual time moves again,
    // so request time-outs on the virtual clock can fire.
    return now - m_holdSince < static_cast<int64_t>(m_options.maxClockHold * 1e6);
}

bool ClientDriver::step(double elapsed)
{
    // Once ended, a pass does nothing and reports false.
    if (m_ended) {
        return false;
    }
    m_elapsed = elapsed;
    trackPages();
    advanceGesture();
    // A row touch set up in an earlier pass fires now, once the list has had a frame to lay out
    // the scrolled cells.
    if (m_rowPending && !ClientExit::isRequested()) {
        touchRow();
    }
    // Polling before the command loop means a tag found in this pass releases the commands after
    // it in this pass too.
    pollUntil();
    // Commands run back to back until one leaves something pending or the script ends. For
    // example, in "dump; wait 2; dump" the first dump and the wait run in one pass. The second
    // dump runs in the first pass at or after 2 seconds.
    while (!m_ended && !ClientExit::isRequested() && !m_waitingForTag && m_gesture.kind == Gesture::kNone &&
           !m_rowPending && elapsed >= m_waitUntil && m_next < m_options.script.size()) {
        run(m_options.script[m_next++]);
        // An exit request ends the run at once. endRun sets m_ended, which also stops this loop.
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
    // A scripted run quits at its end only with endWithScript set and nothing pending. A run
    // without a script ends after m_options.seconds.
    const bool scriptDone = m_options.hasScript && m_options.endWithScript && idle();
    const bool timeUp = !m_options.hasScript && elapsed >= m_options.seconds;
    if (scriptDone || timeUp) {
        quit();
        return false;
    }
    return true;
}

void ClientDriver::runNext(const std::vector<DriverCommand>& commands)
{
    // The new commands go in right after the current one, so they run before the rest of the
    // script.
    m_options.script.insert(m_options.script.begin() + static_cast<std::ptrdiff_t>(m_next), commands.begin(),
                            commands.end());
    // Cuts short any wait in progress, so the inserted commands can start in this pass.
    m_waitUntil = std::min(m_waitUntil, m_elapsed);
}

bool ClientDriver::idle() const
{
    // True only when the script has run out and no wait, tag wait, gesture or row touch is
    // pending.
    return m_next >= m_options.script.size() && m_elapsed >= m_waitUntil && !m_waitingForTag &&
           m_gesture.kind == Gesture::kNone && !m_rowPending;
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
    // Pages not yet photographed get their pictures once, on the first end only.
    if (!m_ended) {
        shootPages(true);
    }
    m_ended = true;
    // Recomputed on each call: the status of a requested exit, or 0 for a plain quit.
    m_status = ClientExit::isRequested() ? ClientExit::status() : 0;
}

int ClientDriver::finish()
{
    // Runs once; later calls return the same status without printing again.
    if (!m_finished) {
        m_finished = true;
        // The launch's outcome: the recorded version and the resource rows.
        const std::string version = CUserDefaultManager::getInstance()->getValue(USER_KEY_VERSION, std::string());
        int recorded = 0;
        SQLiteManager* db = SQLiteManager::getInstance();
        // The count of rows in the resdownloadfile table. It is 0 when the database does not open
        // or the table does not exist.
        if (db->openDB(LaunchFrame::kDatabase)) {
            recorded = db->isTableExist("resdownloadfile") ? db->getDataCount("resdownloadfile") : 0;
            db->closeDB();
        }
        const int inGame = CGameRuntimeInfor::getInstance()->isInGame() ? 1 : 0;
        // A negative count is printed as 0.
        const int payRows = std::max(0, CPayOrderTable::count());
        // Not left open: a second connection keeps a page still leaving from putting the file
        // back in its rollback journal. The next pay statement opens it again.
        CPayOrderTable::close();
        std::fprintf(m_out, "run_end exit=%d version=%s recorded=%d in_game=%d pay_rows=%d\n", m_status,
                     version.c_str(), recorded, inGame, payRows);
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
        // The recorder lives only for this case, so only events raised by enterBackground are
        // printed.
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
        // Prints whether the director is paused after the resign call.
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
        // Records the exit request; step sees it once this command returns and ends the run.
        ClientExit::exitWith(command.status);
        break;
    case DriverCommand::kUntil:
        // Sets the deadline and then polls at once, so a tag already on the scene is found without
        // waiting a frame.
        m_waitingForTag = true;
        m_untilTag = command.number;
        m_untilDeadline = m_elapsed + command.seconds;
        pollUntil();
        break;
    case DriverCommand::kTap:
        if (isBoxButton(command.text)) {
            // substr(4) drops "box:", leaving ok, cancel, ignore or close.
            tapBox(command.text.substr(4));
        } else {
            touchTarget(command);
        }
        break;
    case DriverCommand::kDrag:
    case DriverCommand::kHold:
        touchTarget(command);
        break;
    case DriverCommand::kOpen:
        open(command.number);
        break;
    case DriverCommand::kWall:
        moveWall(command.seconds);
        break;
    case DriverCommand::kRegistry:
        std::fprintf(m_out, "registry delegates=%zu observers=%zu\n", CNetworkCenter::getInstance()->getDelegateCount(),
                     CNotificationCenter::getInstance()->liveRegistrationCount());
        break;
    case DriverCommand::kReach:
        driverscene::printReach(m_out, m_bindings);
        break;
    case DriverCommand::kStats:
        printStats();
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
        // The count is taken after every handler is retained, before any of them runs.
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
        // The driver is the login's delegate; onGotSDKUserInfo prints the result.
        AccountControl::getInstance()->login(this);
        break;
    case DriverCommand::kPay: {
        _productInfo info;
        // The first three words were checked as integers by parseCommand, and the words fill the
        // product info in order.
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
        // The driver listens to the box; onClickMessageBox prints the button pressed. The box is
        // not tied to the scene here.
        CMessageBox* box = CMessageBox::createMessageBox(command.text, command.number, this, false);
        std::fprintf(m_out, "box=%s\n", box != nullptr ? "open" : "not built");
        // It enters the scene on the next frame: the next command waits for it.
        m_waitUntil = m_elapsed + m_frameSeconds / 2;
        break;
    }
    case DriverCommand::kType:
        type(command.text);
        break;
    case DriverCommand::kRecharge:
        CRechargeControl::getInstance()->showCreatePay(command.number);
        break;
    }
    // Flushed after every command, so a process killed later still leaves each command's output.
    std::fflush(m_out);
}

void ClientDriver::printStats()
{
    // Sorted in place: the samples' order means nothing, and a copy would be the driver's memory
    // counted as the client's.
    std::sort(m_frameCpuMs.begin(), m_frameCpuMs.end());
    const std::vector<double>& sorted = m_frameCpuMs;
    // Takes the sample at index floor(p × n), capped at n − 1. With 100 samples, p 0.5 gives index
    // 50 and p 0.99 gives index 99, the largest.
    const auto percentile = [&sorted](double p) {
        return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * sorted.size()))];
    };
    const unsigned labels = ccLiveObjectCount(kCCLiveLabel);
    const long rss = statusKiB("VmRSS:");
    // The kernel moves its high-water mark at its own times: just after a rise it may still read
    // below the resident size, and a peak is never below the present.
    const long hwm = std::max(statusKiB("VmHWM:"), rss);
    std::fprintf(m_out,
                 "stats t=%.1f frames=%zu frame_cpu_p50=%.3f frame_cpu_p99=%.3f labels=%u textures=%u rss_kb=%ld "
                 "hwm_kb=%ld\n",
                 m_elapsed, sorted.size(), percentile(0.50), percentile(0.99), labels,
                 ccLiveObjectCount(kCCLiveTexture), rss, hwm);
    // Counting starts at the first stats command, so that first report shows frames=0. Samples are
    // never cleared, so later reports cover every frame since then.
    m_countingFrames = true;
}

void ClientDriver::onGotSDKUserInfo(std::string name)
{
    std::fprintf(m_out, "login_name=%s account=%s\n", name.c_str(),
                 CGameRuntimeInfor::getInstance()->getAccountId().c_str());
    std::fflush(m_out);
}

// Only the result code is printed; the text and the order id are dropped.
void ClientDriver::onGotSDKPayInfo(int code, std::string /*text*/, std::string /*orderId*/)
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
    // Every direct scene child is gathered whether shown or not. Pages in the home slot are added
    // too, along with the visible children of the main frame's root.
    CCScene* scene = CScenseManager::getInstance()->getScene();
    std::vector<CCNode*> children;
    if (scene != nullptr && scene->getChildren() != nullptr) {
        CCObject* item = nullptr;
        CCARRAY_FOREACH(scene->getChildren(), item)
        {
            children.push_back(static_cast<CCNode*>(item));
        }
    }
    // Pages loaded into the home page's slot are pages to the player as well.
    CMainScene* main = CMainScene::running();
    CMainFrame* home = main != nullptr ? homePage(main) : nullptr;
    CCNode* slot = home != nullptr ? home->getMember("layerView") : nullptr;
    if (slot != nullptr && slot->getChildren() != nullptr) {
        CCObject* item = nullptr;
        CCARRAY_FOREACH(slot->getChildren(), item)
        {
            children.push_back(static_cast<CCNode*>(item));
        }
    }
    // The main frame's top-level page (equipment, map, ...) shows inside the main scene.
    CCNode* frameRoot = main != nullptr ? main->getFrameRoot() : nullptr;
    if (frameRoot != nullptr && frameRoot->getChildren() != nullptr) {
        CCObject* item = nullptr;
        CCARRAY_FOREACH(frameRoot->getChildren(), item)
        {
            auto* child = static_cast<CCNode*>(item);
            if (child->isVisible()) {
                children.push_back(child);
            }
        }
    }
    // Gone pages are forgotten before new ones are matched, so a new node at a freed address is
    // a page of its own.
    std::vector<SeenPage> kept;
    // A page is kept only when its address, tag and class name all still match. A node that reuses
    // an address with another tag or class therefore counts as a new page.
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
            // A new page records when it was first seen, and it is not yet photographed.
            m_pages.push_back({child, child->getTag(), className(child), m_elapsed, false});
        }
    }
    // Photographs pages that have been shown for at least a second.
    shootPages(false);
}

void ClientDriver::shootPages(bool all, bool insideFrame)
{
    bool drawn = false;
    for (SeenPage& page : m_pages) {
        // Each page is shot once. Without `all`, a page seen for less than 1.0 s waits for a later
        // pass.
        if (page.shot || (!all && m_elapsed - page.since < 1.0)) {
            continue;
        }
        page.shot = true;
        std::string png = "none";
        CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
        if (!m_options.shotsFolder.empty() && view != nullptr) {
            // At most one draw per call serves every page shot in it. insideFrame clears and
            // visits the running scene directly instead of calling drawScene.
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
            // Files are named page_N_CLASS.png, with N counting every page shot across the run.
            const std::string path =
                m_options.shotsFolder + "/page_" + std::to_string(++m_pageShots) + "_" + page.className + ".png";
            const CCSize frame = view->getFrameSize();
            if (writeFramePng(path, static_cast<int>(frame.width), static_cast<int>(frame.height), m_out)) {
                png = path;
            }
        }
        // Every page shot prints a line. png=none means no shots folder, no view or a failed
        // write.
        std::fprintf(m_out, "page=%s tag=%d png=%s\n", page.className.c_str(), page.tag, png.c_str());
    }
}

void ClientDriver::fail(const char* what, int status)
{
    std::fprintf(m_out, "%s\n", what);
    // Prints the reason first, so the output says why the run stops.
    ClientExit::exitWith(status);
}

void ClientDriver::pollUntil()
{
    if (!m_waitingForTag) {
        return;
    }
    // The tag is looked up through the scene manager. A match ends the wait with a "found" line.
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
            // ok and cancel map to their buttons, and any other name maps to ignore. close uses
            // the box's close button instead.
            target = box->getButton(button == "ok"       ? CMessageBox::BUTTON_OK
                                    : button == "cancel" ? CMessageBox::BUTTON_CANCEL
                                                         : CMessageBox::BUTTON_IGNORE);
        }
    }
    // With no box, or the chosen button missing or hidden, the run fails with status 1.
    if (target == nullptr || !target->isVisible()) {
        fail("no_target", 1);
        return;
    }
    tapNode(target);
}

void ClientDriver::touchTarget(const DriverCommand& command)
{
    const DriverTarget& target = command.target;
    if (target.atPoint) {
        const CCSize design = CCDirector::sharedDirector()->getWinSize();
        const CCPoint& p = target.point;
        // A point must lie inside the design area, edges included, or the run fails with no
        // target.
        if (p.x < 0 || p.y < 0 || p.x > design.width || p.y > design.height) {
            fail("no_target", 1);
            return;
        }
        beginGesture(command, p);
        return;
    }
    CCNode* node = driverscene::resolveNode(target, m_bindings);
    // The node must resolve and be shown, or the run fails with no target.
    if (node == nullptr || !driverscene::isShown(node)) {
        fail("no_target", 1);
        return;
    }
    if (!target.hasRow) {
        beginGesture(command, driverscene::centreOf(node));
        return;
    }
    const DriverList list = driverscene::findList(node);
    // The list must be shown and the row below its row count. For example, a list of 10 rows
    // refuses row 10.
    if (!list || !driverscene::isShown(list.view) || target.row >= list.rows()) {
        fail("no_target", 1);
        return;
    }
    list.scrollToShow(target.row);
    // The cells the new offset shows are in place for the next pass's touch.
    list.view->retain();
    m_rowView = list.view;
    m_rowCommand = command;
    m_rowPending = true;
}

void ClientDriver::touchRow()
{
    // Cleared first, so a failing row is never tried a second time.
    m_rowPending = false;
    extension::CCScrollView* view = m_rowView;
    m_rowView = nullptr;
    DriverList list;
    list.view = view;
    list.table = dynamic_cast<extension::CCTableView*>(view);
    const unsigned int row = m_rowCommand.target.row;
    // Checked again because the view may have been hidden, or lost rows, since the scroll.
    extension::CCTableViewCell* cell = driverscene::isShown(view) && row < list.rows() ? list.cell(row) : nullptr;
    CCNode* node = cell;
    if (cell != nullptr && !m_rowCommand.target.rowName.empty()) {
        node = driverscene::findBound(cell, m_rowCommand.target.rowName, m_bindings);
    }
    if (node == nullptr || !driverscene::isShown(node)) {
        // Each path releases the view retained by touchTarget exactly once.
        view->release();
        fail("no_target", 1);
        return;
    }
    // A whole cell is touched at its centre as the list reports it. A named node inside the cell
    // is touched at its own centre.
    const CCPoint point = node == cell ? list.cellCentre(row) : driverscene::centreOf(node);
    view->release();
    beginGesture(m_rowCommand, point);
}

void ClientDriver::touchDesignPoint(CCEGLViewProtocol* view, int phase, const CCPoint& point)
{
    const CCRect& area = view->getViewPortRect();
    const float designHeight = view->getDesignResolutionSize().height;
    // Design points go up the screen but touches go down. For example, with a design height of
    // 960, scale 1 and origin 0, design point (100, 900) becomes screen point (100, 60).
    float x = point.x * view->getScaleX() + area.origin.x;
    float y = (designHeight - point.y) * view->getScaleY() + area.origin.y;
    int id = 0;
    // Phase 0 begins a touch, 1 moves it and any other value ends it, always with touch id 0.
    if (phase == 0) {
        view->handleTouchesBegin(1, &id, &x, &y);
    } else if (phase == 1) {
        view->handleTouchesMove(1, &id, &x, &y);
    } else {
        view->handleTouchesEnd(1, &id, &x, &y);
    }
}

void ClientDriver::beginGesture(const DriverCommand& command, const CCPoint& point)
{
    // Replaces any earlier gesture. The touch-down is sent at once, and later passes move or lift
    // it.
    m_gesture = Gesture();
    m_gesture.kind = command.kind == DriverCommand::kDrag   ? Gesture::kDrag
                     : command.kind == DriverCommand::kHold ? Gesture::kHold
                                                            : Gesture::kTap;
    m_gesture.start = m_elapsed;
    m_gesture.seconds = command.seconds;
    m_gesture.from = point;
    // The end point is the start plus the command's offsets; only drags move towards it.
    m_gesture.to = CCPoint(point.x + command.dx, point.y + command.dy);
    touchDesignPoint(CCDirector::sharedDirector()->getOpenGLView(), 0, point);
}

void ClientDriver::advanceGesture()
{
    Gesture& g = m_gesture;
    if (g.kind == Gesture::kNone) {
        return;
    }
    if (g.kind == Gesture::kDrag && !g.arrived) {
        // Progress is clamped to 1, and a zero-second drag jumps straight to the end. For example,
        // a 0.5 s drag 0.25 s in sits halfway. The pass that reaches the end only moves; the
        // finger lifts on the next one.
        const double share = g.seconds > 0 ? std::min(1.0, (m_elapsed - g.start) / g.seconds) : 1.0;
        const float f = static_cast<float>(share);
        touchDesignPoint(CCDirector::sharedDirector()->getOpenGLView(), 1,
                         CCPoint(g.from.x + (g.to.x - g.from.x) * f, g.from.y + (g.to.y - g.from.y) * f));
        g.arrived = share >= 1.0;
        return;
    }
    // A hold keeps the finger down until its seconds have passed.
    if (g.kind == Gesture::kHold && m_elapsed < g.start + g.seconds) {
        return;
    }
    // The finger going up may close a page: it has its picture first.
    shootPages(true);
    // A drag lifts at its end point, and a tap or hold where it began. A tap therefore lifts on
    // the pass after its touch-down.
    const CCPoint at = g.kind == Gesture::kDrag ? g.to : g.from;
    g.kind = Gesture::kNone;
    touchDesignPoint(CCDirector::sharedDirector()->getOpenGLView(), 2, at);
}

void ClientDriver::open(int id)
{
    const OpenRow* row = nullptr;
    for (const OpenRow& candidate : kOpenRows) {
        // The last matching row wins. An id with no row opens as a scene page through pushUIById.
        row = candidate.id == id ? &candidate : row;
    }
    const OpenRow::How how = row != nullptr ? row->how : OpenRow::kScene;
    CScenseManager* scenes = CScenseManager::getInstance();
    CMainScene* main = CMainScene::running();
    const bool inMainScene = how == OpenRow::kStartLayer || how == OpenRow::kHomeSlot || how == OpenRow::kHomePanel;
    // Pages that live inside the main scene need one running; without it the run exits with status
    // 1.
    if (inMainScene && main == nullptr) {
        std::fprintf(m_out, "open=%d no_main_scene\n", id);
        ClientExit::exitWith(1);
        return;
    }
    CCNode* page = nullptr;
    switch (how) {
    case OpenRow::kStartLayer:
        main->startLayer(id, nullptr);
        page = startedPage(main, id);
        break;
    case OpenRow::kHomeSlot:
    case OpenRow::kHomePanel: {
        // The home page is started first if it is missing. The home slot and panels exist only
        // inside it.
        if (homePage(main) == nullptr) {
            main->startLayer(CCB_ID_MAIN_FRAME, nullptr);
        }
        CMainFrame* home = homePage(main);
        if (home == nullptr) {
            break;
        }
        if (how == OpenRow::kHomeSlot) {
            // The sign-in page reports its closing to the home page, as the home page opens it.
            void* data = id == CCB_ID_ACTIVITIES_CONTINUOUS_LANDING_REWARD
                             ? static_cast<void*>(static_cast<CActivityDelegate*>(home))
                             : nullptr;
            page = home->importLayer(reinterpret_cast<void*>(static_cast<intptr_t>(id)), data);
        } else {
            // The handler is looked up by its name and called as a button press with no sender.
            // The page is then the slot's first child, whether or not a handler was found.
            const extension::SEL_CCControlHandler handler = home->onResolveCCBCCControlSelector(home, row->handler);
            if (handler != nullptr) {
                (home->*handler)(nullptr, 0);
            }
            page = slotPage(home);
        }
        break;
    }
    case OpenRow::kMainScene:
        page = scenes->pushUI(CCB_ID_MAIN_SCENE, row->zOrder, row->tag);
        if (auto* scene = dynamic_cast<CMainScene*>(page)) {
            scene->startLayer(CCB_ID_MAIN_FRAME, nullptr);
        }
        break;
    case OpenRow::kScene:
        // A listed scene page uses its row's z-order and tag; an unlisted id goes through
        // pushUIById.
        page = row != nullptr ? scenes->pushUI(static_cast<CCB_ID>(id), row->zOrder, row->tag)
                              : scenes->pushUIById(static_cast<CCB_ID>(id));
        break;
    }
    // A page that was not built ends the run with status 1.
    if (page == nullptr) {
        std::fprintf(m_out, "open=%d not_built\n", id);
        ClientExit::exitWith(1);
        return;
    }
    std::fprintf(m_out, "open=%d class=%s\n", id, driverscene::className(page).c_str());
}

void ClientDriver::moveWall(double seconds)
{
    // An injected mover takes over the shift, and the driver's own offset stays untouched.
    if (m_options.moveWallClock) {
        m_options.moveWallClock(seconds);
    } else {
        // The offset adds up across commands. For example, "wall 3600" then "wall -600" leaves
        // +3000 s, that is 3000000000 µs.
        g_wallOffsetMicros += std::llround(seconds * 1e6);
        // Headless runs already add the offset in virtualClock. A window run installs the offset
        // clocks on its first wall command only.
        if (!m_options.headless && !m_wallClockInstalled) {
            m_wallClockInstalled = true;
            CCTime::setClock(&offsetSystemClock);
            CNetworkCenter::getInstance()->setClock([] {
                cc_timeval now = CNetworkCenter::monotonicNow();
                // The network clock gets only whole seconds of the offset. For example, an offset
                // of 1.5 s adds 1 s.
                now.tv_sec += static_cast<long>(g_wallOffsetMicros / 1000000);
                return now;
            });
        }
    }
    cc_timeval now{};
    // Prints the time as CCTime now reports it, after the shift.
    CCTime::getTimeOfDay(&now, nullptr);
    std::fprintf(m_out, "wall now=%lld.%06d\n", static_cast<long long>(now.tv_sec), static_cast<int>(now.tv_usec));
}

void ClientDriver::type(const std::string& text)
{
    CCScene* scene = CScenseManager::getInstance()->getScene();
    extension::CCEditBox* box = nullptr;
    if (scene != nullptr) {
        // An edit box already being edited takes the text first.
        box = findEditBox(scene, true);
    }
    // A field of another kind holds the keyboard (a player's tap attached it): the text is its,
    // and nobody else's even when the player cannot see it.
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    CCIMEDelegate* holder = ime->getDelegateWithIME();
    // Otherwise a field holding the keyboard takes it, but only if it is a shown node; anything
    // else fails with no target.
    if (box == nullptr && holder != nullptr) {
        auto* field = dynamic_cast<CCNode*>(holder);
        if (field == nullptr || !driverscene::isShown(field)) {
            fail("no_target", 1);
            return;
        }
        // Its listener may close the page on a piece: the field outlives the call.
        field->retain();
        ime->dispatchInsertText(text.data(), static_cast<int>(text.size()));
        const char* content = holder->getContentText();
        std::fprintf(m_out, "field_text=%s\n", content != nullptr ? content : "");
        field->release();
        return;
    }
    if (box == nullptr && scene != nullptr && scene->getChildren() != nullptr) {
        // The topmost page that holds an edit box: a toast or overlay above it has none. A page
        // with a text field nobody tapped ends the search: its keyboard is not up, and a box
        // under it is out of the player's reach.
        scene->sortAllChildren();
        CCObject* item = nullptr;
        CCARRAY_FOREACH_REVERSE(scene->getChildren(), item)
        {
            auto* page = static_cast<CCNode*>(item);
            box = findEditBox(page, false);
            if (box != nullptr || (page->isVisible() && holdsTextField(page))) {
                break;
            }
        }
    }
    const bool editing = box != nullptr && box->getEditBoxImpl() != nullptr && box->getEditBoxImpl()->isEditing();
    // A box that is not being edited must accept scripted input, or the run fails with no target.
    if (box == nullptr || !box->isVisible() || (!editing && !extension::CCEditBoxScriptedInput::begin(box))) {
        fail("no_target", 1);
        return;
    }
    // The box's text after return: a refused piece (too long, a control character) leaves it out.
    box->retain();
    extension::CCEditBoxScriptedInput::type(box, text);
    extension::CCEditBoxScriptedInput::pressReturn(box);
    // Prints the box's text as it stands after return.
    std::fprintf(m_out, "editbox_text=%s\n", box->getText());
    box->release();
}

void ClientDriver::tapNode(CCNode* node)
{
    DriverCommand tap;
    tap.kind = DriverCommand::kTap;
    beginGesture(tap, driverscene::centreOf(node));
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
        // Fire times are printed in seconds from now on the current clock, so a wall shift changes
        // them.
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
    // Counts the aliases Font_18 to Font_50 in steps of 2, which is 17 names. These are the same
    // ones AppDelegate::createFont makes.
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
        // Relative paths print with the resource root in front, and an empty path counts as
        // relative.
        const bool relative = paths[i].empty() || paths[i][0] != '/';
        std::fprintf(m_out, "search_path[%zu]=%s%s\n", i, relative ? m_options.resourceRoot.c_str() : "",
                     paths[i].c_str());
    }
    // The manager's scene: the director runs it from the frame after start-up.
    CCScene* scene = CScenseManager::getInstance()->getScene();
    std::fprintf(m_out, "scene_children=%u\n", scene != nullptr ? scene->getChildrenCount() : 0u);
    // With no scene or no children, only the bound nodes are listed.
    if (scene == nullptr || scene->getChildren() == nullptr) {
        driverscene::printNodes(m_out, m_bindings);
        return;
    }
    // Sorted first, so each child's index follows draw order.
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
    driverscene::printNodes(m_out, m_bindings);
}

void ClientDriver::collectTexts(CCNode* node, std::vector<std::string>& texts)
{
    std::string text;
    // Texts are gathered depth-first in sorted order. An HTML label adds its markup once and its
    // glyph children are skipped.
    if (driverscene::labelText(node, text)) {
        texts.push_back(text);
        // A rich label's glyphs are children of its own: the markup says what they show.
        if (dynamic_cast<extension::CCHTMLLabel*>(node) != nullptr) {
            return;
        }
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
    return driverscene::className(node);
}

CCNode* ClientDriver::findBoundNode(CCNode* root, const std::string& name) const
{
    // A null root finds nothing.
    return root != nullptr ? driverscene::findBound(root, name, m_bindings) : nullptr;
}

bool ClientDriver::shot(const std::string& file)
{
    std::string path = file;
    // A relative name goes into the shots folder. An absolute name, or any name when there is no
    // shots folder, is used as given.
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
    // Each side must be 1 to 8192 pixels. For example, 640 × 960 needs a buffer of 2457600 bytes.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Alignment 1 packs the rows tightly at width × 4 bytes, which the stride given to libpng
    // relies on.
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
    // A write or close that fails removes the file, so no cut PNG is left behind.
    if (written == 0 || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}
