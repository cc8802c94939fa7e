#ifndef CLASSES_MAIN_CLIENTDRIVER_H
#define CLASSES_MAIN_CLIENTDRIVER_H

#include "DriverScene.h"
#include "Frame/MessageBox.h"

#include "Channel/AccountControl.h"
#include "Channel/PaymentControl.h"

#include "CCBReader/CCBBindingRecorder.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class AppDelegate;
namespace engine {
class CCEGLViewProtocol;
class CCNode;
namespace extension {
class CCScrollView;
} // namespace extension
} // namespace engine

// One script command.
struct DriverCommand {
    enum Kind {
        kWait,
        kBackground,
        kForeground,
        kResign,
        kActive,
        kDump,
        kShot,
        kExit,
        kUntil,
        kTap,
        kKeyBack,
        kToast,
        kBox,
        kType,
        kLogin,
        kPay,
        kOpen,
        kDrag,
        kHold,
        kWall,
        kRegistry,
        kReach,
        kStats,
        kRecharge
    };
    Kind kind = kWait;
    // Seconds of `wait`, `until`, `toast`, `drag`, `hold` and `wall` (which may be negative).
    double seconds = 0.0;
    std::string text;
    // A tag for `until`; the flags for `box`; the page id for `open`; the product of `recharge`.
    int number = 0;
    int status = 0;
    // `pay`: PRICE PRODUCT PLAYER ORDER ADDRESS SERVER.
    std::vector<std::string> words;
    // `tap` (but for the message box's buttons), `drag` and `hold`.
    DriverTarget target;
    // `drag`: the way from the target's centre, in design points.
    float dx = 0.0f;
    float dy = 0.0f;
};

struct DriverOptions {
    // Without a script the run lasts this long; a script runs to its end.
    double seconds = 30.0;
    bool hasScript = false;
    std::vector<DriverCommand> script;
    // Where `shot FILE` with a relative name writes.
    std::string shotsFolder;
    // How far the virtual clock may run ahead of wall time.
    double aheadFactor = 10.0;
    // While an HTTP request, or a game request behind the loading overlay, is in flight the
    // virtual clock stands still, so a slow answer does not use up a script's wait; at most this
    // many wall seconds without an answer delivered.
    double maxClockHold = 10.0;
    // Relative search paths are printed joined with it.
    std::string resourceRoot;
    // A window run steps on real time; a headless run on the virtual clock.
    bool headless = true;
    // Headless frames of 1/fps seconds.
    int fps = 60;
    // Headless: every drawEvery-th frame is drawn, the others run timers, actions and the scene
    // switch only (shots and page pictures draw their own frame).
    int drawEvery = 1;
    // False when whoever embeds the driver ends the run: the end of the script ends nothing.
    bool endWithScript = true;
    // Moves the time of day and the network centre's clock for `wall`, in place of the
    // driver's own offset (a test that runs its own virtual clock).
    std::function<void(double seconds)> moveWallClock;
    // A recharge checkpoint: on reaching it the client prints "halt MARK" and blocks until it is
    // killed (a crash test's stand-in for a crash at that step). Empty: none.
    std::string haltAt;
};

// Runs the real application in-process: one frame every 1/60 s of a virtual clock that stands
// behind the scheduler's dt and the engine's time of day (at most aheadFactor ahead of wall
// time, so network replies still land), the script's commands as their time comes, and the
// exit seam. Prints key=value lines to its output. Main thread only; one driver at a time.
class ClientDriver : private CMessageBoxDelegate, private AccountControlDelegate, private CPaymentControlDelegate {
public:
    static constexpr size_t kMaxCommands = 256;
    static constexpr size_t kMaxScriptBytes = 64 * 1024;
    static constexpr double kMaxSeconds = 24 * 3600.0;
    static constexpr double kMaxWallSeconds = 30 * 24 * 3600.0;
    static constexpr int kMaxFps = 240;
    static constexpr int kMaxDrawEvery = 60;

    // Parses "cmd; cmd; ...". False with "command N: " and the expected form for an unknown or
    // malformed command.
    static bool parseScript(const std::string& text, std::vector<DriverCommand>& commands, std::string& error);
    // The help text of the script's commands.
    static const char* scriptHelp();
    // A checkpoint name that --halt-at takes.
    static bool isHaltMark(const std::string& mark);

    ClientDriver(AppDelegate* application, DriverOptions options, FILE* out);
    ~ClientDriver();
    ClientDriver(const ClientDriver&) = delete;
    ClientDriver& operator=(const ClientDriver&) = delete;

    // Headless: launches through `launch` (which runs the application), then drives frames until
    // the run ends. Returns the exit status and prints "run_end exit=N".
    int runHeadless();
    // After launch, one pass at `elapsed` seconds since the run began: commands that are due,
    // the end of the script or time, quit requests. False once the run has ended.
    bool step(double elapsed);
    // Prints "run_end exit=N" once and returns N.
    int finish();
    // Runs these commands before what is left of the script; a wait in progress ends.
    void runNext(const std::vector<DriverCommand>& commands);
    // Every command run and nothing pending: no wait, `until`, touch or scroll in progress.
    bool idle() const;

    void dump();
    bool shot(const std::string& file);
    bool ended() const { return m_ended; }

    // Reads the frame buffer (the view's frame) into a PNG; false when it cannot.
    static bool writeFramePng(const std::string& path, int width, int height, FILE* out);

    // The texts of the labels under `node` in tree order; a rich label's as the characters it
    // shows, without its markup.
    static void collectTexts(engine::CCNode* node, std::vector<std::string>& texts);
    static std::string className(engine::CCNode* node);
    // A finger (id 0) on the view at a design point (y up): phase 0 down, 1 moved, 2 up.
    static void touchDesignPoint(engine::CCEGLViewProtocol* view, int phase, const engine::CCPoint& point);
    // The first node under `root` (itself included, in tree order) read with that member or
    // selector name while this driver ran; null when none.
    engine::CCNode* findBoundNode(engine::CCNode* root, const std::string& name) const;

private:
    void run(const DriverCommand& command);
    // True while the headless clock waits for the HTTP client or the game server (bounded by
    // maxClockHold).
    bool holdClock();
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void onGotSDKUserInfo(std::string name) override;
    void onGotSDKPayInfo(int code, std::string text, std::string orderId) override;
    void tapBox(const std::string& button);
    void tapNode(engine::CCNode* node);
    // Into the edit box being edited, else the top page's: begin, the text, return.
    void type(const std::string& text);
    // `tap`, `drag` and `hold` on a target: at once, or the pass after its row was scrolled
    // into view.
    void touchTarget(const DriverCommand& command);
    void touchRow();
    void beginGesture(const DriverCommand& command, const engine::CCPoint& point);
    // The finger's next step: a tap's up, a drag's move or up, a hold's up when due.
    void advanceGesture();
    void open(int id);
    void moveWall(double seconds);
    void pollUntil();
    void fail(const char* what, int status);
    // Page pictures: each scene child once it has been there 1.0 s, or as it leaves.
    void trackPages();
    // insideFrame: called from a scheduled callback, where the director may not draw a frame;
    // only the scene is drawn then.
    void shootPages(bool all, bool insideFrame = false);
    void printLifeCycle(int event);
    void quit();
    void endRun();
    // `stats`: the frames' CPU time since the first `stats` (p50, p99), labels and textures alive,
    // resident memory; for long runs, where a leak shows as growth between two lines.
    void printStats();

    AppDelegate* m_app;
    DriverOptions m_options;
    FILE* m_out;
    size_t m_next = 0;
    double m_waitUntil = 0.0;
    double m_elapsed = 0.0;
    // holdClock: wall microseconds when the hold began (-1: none), downloads delivered and game
    // requests awaited then.
    int64_t m_holdSince = -1;
    unsigned long m_holdDelivered = 0;
    size_t m_holdAwaited = 0;
    bool m_ended = false;
    bool m_finished = false;
    int m_status = 0;
    double m_frameSeconds = 1.0 / 60.0;
    // Headless frames' CPU milliseconds since the first `stats`; bounded (a day of frames at 60 fps).
    static constexpr size_t kMaxFrameSamples = 24 * 3600 * 60;
    bool m_countingFrames = false;
    std::vector<double> m_frameCpuMs;
    // The finger of a tap (up the pass after it went down), a drag or a hold.
    struct Gesture {
        enum Kind { kNone, kTap, kDrag, kHold };
        Kind kind = kNone;
        double start = 0.0;
        double seconds = 0.0;
        engine::CCPoint from;
        engine::CCPoint to;
        bool arrived = false;
    };
    Gesture m_gesture;
    // A touch waiting for the pass after its row was scrolled into view; the view is retained.
    bool m_rowPending = false;
    DriverCommand m_rowCommand;
    engine::extension::CCScrollView* m_rowView = nullptr;
    // `wall` in a window run: the offset behind the engine's and the network centre's clocks.
    bool m_wallClockInstalled = false;
    // An `until` in progress: its tag and the time it gives up.
    bool m_waitingForTag = false;
    int m_untilTag = 0;
    double m_untilDeadline = 0.0;
    // The scene children seen, by address; a record is dropped the pass its node is gone, and
    // it holds no reference.
    struct SeenPage {
        const engine::CCNode* node;
        int tag;
        std::string className;
        double since;
        bool shot;
    };
    std::vector<SeenPage> m_pages;
    // The names nodes were bound with, noted while this driver runs.
    engine::extension::CCBBindingRecorder m_bindings;
    int m_pageShots = 0;
};

#endif
