// A purchase is never lost: the built client killed (SIGKILL) at each step of a recharge, then
// started again on the same folder and servers; and a writer of `pay_order` killed at random
// moments. Real processes, real "user.db" files, the fake servers over loopback TCP.

#include "Recharge/PayOrderTable.h"
#include "Recharge/RechargeControl.h"

#include "ContentServer.h"
#include "FakeGameServer.h"
#include "FakeScript.h"
#include "TempRoots.h"

#include "Pay.pb.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using CRechargeControlSpace::_PayInfo;

// Returns the whole file as bytes, or an empty string when it cannot be opened, since a failed
// stream yields an empty range.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates or truncates the file; a failed open is not reported.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A database file read by the test itself: rows of `pay_order` and the integrity check.
struct DatabaseFacts {
    // False only when the file could not be opened; integrity and ids then stay empty.
    bool opened = false;
    std::string integrity;
    std::vector<std::string> ids;
};

// Opens without SQLITE_OPEN_CREATE, so a missing user.db counts as not opened instead of being
// created empty and passing the checks. A missing pay_order table leaves ids empty rather than
// failing.
DatabaseFacts readDatabase(const std::string& path)
{
    DatabaseFacts facts;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails, so it is closed on this path too.
        sqlite3_close(db);
        return facts;
    }
    facts.opened = true;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        facts.integrity = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    // Finalizing a null statement does nothing, so this also holds when prepare failed.
    sqlite3_finalize(stmt);
    if (sqlite3_prepare_v2(db, "SELECT apporderid FROM pay_order", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            facts.ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return facts;
}

// One run of the built client with its output on a pipe.
class ClientProcess {
public:
    explicit ClientProcess(const std::vector<std::string>& args)
    {
        int pipeFds[2];
        // Close-on-exec keeps both pipe ends out of the client's process image. The dup2 copy on
        // stdout carries no such flag, so it alone survives execv. If pipe2 fails, the object
        // stays unstarted.
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            return;
        }
        m_pid = ::fork();
        // Child side: stdout goes to the pipe, stderr is discarded, and the display variables are
        // removed so the client cannot reach a display server.
        if (m_pid == 0) {
            ::dup2(pipeFds[1], 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::setenv("LP_NUM_THREADS", "2", 1);
            ::setenv("ALSOFT_DRIVERS", "null", 1);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            // execv needs a null-terminated array of non-const pointers; the strings themselves
            // are not changed.
            std::vector<char*> argv;
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        // The parent keeps only the read end, so read() sees end of file once the client and
        // anything sharing its stdout are gone.
        m_fd = pipeFds[0];
    }
    // Kills and reaps a client still running, so a failed assertion never leaves one behind.
    ~ClientProcess()
    {
        kill();
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    // Reads until a line starts with `prefix`, the process ends or the time is up; the line or "".
    std::string readUntil(const std::string& prefix, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_fd >= 0) {
            // m_pending holds bytes of an unfinished line between calls. Every complete line is
            // logged into m_output before the prefix test, and lines after a match stay queued for
            // the next call.
            for (size_t end; (end = m_pending.find('\n')) != std::string::npos;) {
                const std::string line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                m_output += line + "\n";
                // A line shorter than the prefix compares unequal, so "halt" alone does not match
                // "halt ".
                if (line.compare(0, prefix.size(), prefix) == 0) {
                    return line;
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return "";
            }
            pollfd p{m_fd, POLLIN, 0};
            // Waits at most one second at a time; a timeout or an interrupted poll loops back to
            // recheck the deadline.
            if (::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000))) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(m_fd, buffer, sizeof(buffer));
            // Zero means every writer of the pipe has closed; the descriptor is closed so later
            // calls return "" at once. A final line without a newline is never returned or logged.
            if (n <= 0) {
                ::close(m_fd);
                m_fd = -1;
                break;
            }
            m_pending.append(buffer, static_cast<size_t>(n));
        }
        return "";
    }

    // SIGKILL gives the client no chance to flush or close its database, which is the crash under
    // test. waitpid reaps it, and clearing m_pid makes repeat calls, including the destructor's,
    // do nothing.
    void kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    // The exit status once it ended by itself, -1 otherwise.
    int wait()
    {
        int status = 0;
        // Blocks until the client ends; -1 also when it was already killed or reaped, or died by a
        // signal.
        if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid) {
            return -1;
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool started() const { return m_pid > 0; }
    const std::string& output() const { return m_output; }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_pending;
    std::string m_output;
};

// The servers and the client's folder as scripts/main.sh lays them out, for one checkpoint.
class CrashBench {
public:
    // Members are built before this body, so roots and the fake game server's port already exist.
    // Declaration order also destroys content first and roots last.
    CrashBench()
    {
        const std::string demo = std::string(PROJECT_SOURCE_DIR) + "/resources/demo/content/qrx";
        fs::create_directories(roots.base() + "content/demo");
        // Each bench copies the demo content afresh, so one checkpoint's run cannot change
        // another's files.
        fs::copy(demo, roots.base() + "content/demo/qrx", fs::copy_options::recursive);
        fs::create_directories(writable());
        httptest::ContentServer::Options options;
        options.root = roots.base() + "content";
        options.lifetime = std::chrono::minutes(10);
        options.channelKey = "0123456789abcdef0123456789abcdef";
        httptest::ChannelAccount account;
        httptest::ChannelAccount::parse("demo:1001:42:勇者", &account);
        options.accounts.push_back(account);
        content.reset(new httptest::ContentServer(options));
        const std::string qx = roots.base() + "content/demo/qrx/ios/qx/";
        std::string servers = readFile(qx + "serverConfig.txt.in");
        // The template must contain the 11-character placeholder: if find fails, replace throws
        // out_of_range and the bench is not built.
        servers.replace(servers.find("@GAME_PORT@"), 11, std::to_string(server.port()));
        writeFile(qx + "serverConfig.txt", servers);
        fs::remove(qx + "serverConfig.txt.in");
        // One content server answers both content and channel account requests, so both settings
        // carry its port.
        const std::string port = std::to_string(content->port());
        writeFile(writable() + "client.conf", "# Written for this run.\n"
                                              "content.base_url = http://127.0.0.1:" +
                                                  port +
                                                  "\ncontent.storage_folder = demo\n"
                                                  "channel.app_id = 1001\n"
                                                  "channel.app_key = " +
                                                  options.channelKey +
                                                  "\nchannel.account_host = 127.0.0.1\n"
                                                  "channel.account_port = " +
                                                  port + "\nchannel.dev_account = demo\n");
    }

    std::string writable() const { return roots.base() + "run/writable/"; }
    // Ten frames a virtual second, one of them drawn: the runs sit out the order loop's own timers
    // (15 s before an unfinished order is verified, 60 s before a verification times out), and
    // drawn frames are most of their cost; the checkpoints and timers depend on neither the frame
    // rate nor drawing, and each page's picture draws its own frame.
    std::vector<std::string> clientArgs(const std::string& script, const std::string& haltAt) const
    {
        std::vector<std::string> args = {GAME_CLIENT_PATH, "--headless",
                                         "--fps",          "10",
                                         "--draw-every",   "10",
                                         "--writable",     writable(),
                                         "--shots",        roots.base() + "run/shots",
                                         "--script",       script};
        // An empty haltAt lets the client run to the end of its script, as the second run does.
        if (!haltAt.empty()) {
            args.push_back("--halt-at");
            args.push_back(haltAt);
        }
        return args;
    }
    void script(const std::string& lines)
    {
        server.clearScript();
        std::string error;
        // ASSERT only returns from this function, so callers must check HasFatalFailure
        // themselves.
        ASSERT_TRUE(fakenet::applyScript("scenario login\n" + lines, server, error)) << error;
    }
    bool paymentLogged() const
    {
        // Any logged request to the pay path counts. Called after the first run, it tells whether
        // that run paid the channel.
        for (const auto& request : content->requests()) {
            if (request.target == "/channel/pay") {
                return true;
            }
        }
        return false;
    }
    // The 170003 requests that name the order, from connection `from` on.
    int verifiesOf(const std::string& appOrderId, int from) const
    {
        int n = 0;
        for (const auto& frame : server.frames()) {
            OPPaymentResult request;
            // Frames of other commands and bodies that fail to parse are skipped;
            // ParsePartialFromString also accepts bodies with missing required fields.
            if (frame.commandId == 170003 && frame.connection >= from && request.ParsePartialFromString(frame.body) &&
                request.apporderid() == appOrderId) {
                ++n;
            }
        }
        return n;
    }
    std::string createdOrder() const
    {
        // The first creation request's order id, or "" when the run halted before creating one.
        for (const auto& frame : server.frames()) {
            OPCreatePayment request;
            if (frame.commandId == 170001 && request.ParsePartialFromString(frame.body)) {
                return request.apporderid();
            }
        }
        return "";
    }

    testsupport::TempRoots roots;
    fakenet::FakeGameServer server{std::chrono::minutes(10)};
    std::unique_ptr<httptest::ContentServer> content;
};

std::string homeCommands()
{
    std::string commands = readFile(std::string(PROJECT_SOURCE_DIR) + "/tests/fixtures/client/home.cmds");
    // Trailing newlines and spaces are trimmed so the "; recharge ..." suffix joins the fixture as
    // one command list.
    while (!commands.empty() && (commands.back() == '\n' || commands.back() == ' ')) {
        commands.pop_back();
    }
    return commands;
}

// Position of mark in kCheckpoints, whose order the expectations compare against; -1 for a name
// not in it.
int markIndex(const std::string& mark)
{
    int i = 0;
    for (const char* known : CRechargeControl::kCheckpoints) {
        if (mark == known) {
            return i;
        }
        ++i;
    }
    return -1;
}

TEST(PayCrash, EveryCheckpoint)
{
    const std::string paidReply = "result: 1 golden: 660 vipLevel: 1";
    const int stored = markIndex("pay.stored");
    const int result = markIndex("pay.result");
    for (const char* mark : CRechargeControl::kCheckpoints) {
        SCOPED_TRACE(mark);
        const int at = markIndex(mark);
        // A fresh bench per checkpoint: new folder, new database and new servers.
        CrashBench bench;
        ASSERT_TRUE(bench.content->ok()) << bench.content->error();
        // The first run's server answers the first verification unless the loop must time out.
        const bool silent = std::string(mark) == "pay.timeout";
        // Creation is always answered; only the first verification gets the paid reply, and
        // pay.timeout gets none so the client's own timeout is reached.
        bench.script("on 170001 reply 170002 text 'result: 1 key: \"k-abc\"'\n" +
                     (silent ? std::string()
                             : "on 170003 nth 1 reply 170004 text '" + paidReply + "' copy appOrderId>appOrderId\n"));
        // Catches a failed ASSERT inside script, which could not end this test itself.
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        {
            ClientProcess first(bench.clientArgs(homeCommands() + "; recharge 5; wait 1; tap box:ok; wait 80", mark));
            ASSERT_TRUE(first.started());
            // The first run must stop at its checkpoint; ending or timing out first fails the test
            // with the client's output attached.
            const std::string halt = first.readUntil("halt ", std::chrono::seconds(240));
            ASSERT_EQ(halt, std::string("halt ") + mark) << first.output();
            // The client is dead and reaped before user.db is read below.
            first.kill();
        }
        const std::string order = bench.createdOrder();
        const DatabaseFacts afterKill = readDatabase(bench.writable() + "user.db");
        EXPECT_EQ(afterKill.integrity, "ok");
        const bool paid = bench.paymentLogged();
        const int rowsAfterKill = static_cast<int>(afterKill.ids.size());
        // Whether the first run's server already answered a verification of this order, which
        // settles the order even without a stored row.
        const bool answered = !silent && bench.verifiesOf(order, 1) > 0;

        // The second run: the server names the order in its answer, paid or not.
        const int firstRunConnections = bench.server.connectionCount();
        bench.script("on 170003 reply 170004 text '" + (paid ? paidReply : std::string("result: 2")) +
                     "' copy appOrderId>appOrderId\n");
        {
            ClientProcess second(bench.clientArgs("wait 1; until tag:4 30; wait 3; tap CAnnouncementPage.btnClose; "
                                                  "tap Login.onStartGame; until tag:20 30; wait 20",
                                                  ""));
            const std::string end = second.readUntil("run_end ", std::chrono::seconds(240));
            EXPECT_NE(end.find("exit=0"), std::string::npos) << second.output();
            second.wait();
        }
        // Connections numbered above firstRunConnections belong to the second run, so this counts
        // only verifications sent after the restart.
        const int verified = bench.verifiesOf(order, firstRunConnections + 1);
        const DatabaseFacts afterRestart = readDatabase(bench.writable() + "user.db");
        EXPECT_EQ(afterRestart.integrity, "ok");
        const int rowsLeft = static_cast<int>(afterRestart.ids.size());
        // A loss is a paid channel with no stored row and no answered verification: nothing left
        // could settle the order.
        const bool lost = paid && rowsAfterKill == 0 && !answered;
        std::printf("halt=%s rows_after_kill=%d verified=%d rows_left=%d%s\n", mark, rowsAfterKill, verified, rowsLeft,
                    lost ? " lost=1" : "");
        std::fflush(stdout);

        EXPECT_FALSE(lost);
        // Whatever the checkpoint, the restarted client must end with pay_order empty.
        EXPECT_EQ(rowsLeft, 0);
        // Before pay.stored nothing was written or paid; from pay.stored through pay.result
        // exactly this order's row survives the kill and the restart verifies it once; after
        // pay.result the row is already gone and nothing is verified again.
        if (at < stored) {
            EXPECT_EQ(rowsAfterKill, 0);
            EXPECT_FALSE(paid);
            EXPECT_EQ(verified, 0);
        } else if (at <= result) {
            EXPECT_EQ(afterKill.ids, std::vector<std::string>{order});
            EXPECT_EQ(verified, 1);
        } else {
            EXPECT_EQ(rowsAfterKill, 0);
            EXPECT_EQ(verified, 0);
        }
        // Past the payment's report the channel has certainly been paid.
        if (at >= markIndex("pay.paid")) {
            EXPECT_TRUE(paid);
        }
    }
}

// The writer's operations: even steps store order n / 2, every third step removes the order
// stored two steps before.
struct WriterOp {
    // True stores the order under id; false removes the row with that id.
    bool save;
    std::string id;
};

// Every third step removes the order saved just before the latest one; other steps save the next
// new id. The first six are save order0, save order1, remove order0, save order2, save order3,
// remove order2, so each removal targets a row still stored.
std::vector<WriterOp> writerOps(int count)
{
    std::vector<WriterOp> ops;
    int stored = 0;
    for (int i = 0; ops.size() < static_cast<size_t>(count); ++i) {
        // stored >= 2 only matters at the start; from i = 2 on, two saves always precede every
        // third step.
        if (i % 3 == 2 && stored >= 2) {
            ops.push_back({false, "order" + std::to_string(stored - 2)});
        } else {
            ops.push_back({true, "order" + std::to_string(stored++)});
        }
    }
    return ops;
}

// Replays the first done operations into a set, giving the rows pay_order should hold after them;
// done beyond the list is clamped.
std::set<std::string> stateAfter(const std::vector<WriterOp>& ops, int done)
{
    std::set<std::string> rows;
    for (int i = 0; i < done && i < static_cast<int>(ops.size()); ++i) {
        if (ops[i].save) {
            rows.insert(ops[i].id);
        } else {
            rows.erase(ops[i].id);
        }
    }
    return rows;
}

TEST(PayCrash, WriterKilledAtRandomMoments)
{
    const std::vector<WriterOp> ops = writerOps(20000);
    // A fixed seed makes the kill delays repeat from run to run.
    std::mt19937 random(62);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // Each round uses its own temporary folder, so its database starts absent.
        testsupport::TempRoots roots;
        fs::create_directories(roots.writable());
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child writes through CPayOrderTable in-process and sends each completed count as
        // four bytes, only after the call returned true; a false return exits with status 3.
        if (pid == 0) {
            ::close(pipeFds[0]);
            for (size_t i = 0; i < ops.size(); ++i) {
                _PayInfo order;
                order.appOrderId = ops[i].id;
                order.productId = 5;
                order.token = "key of " + ops[i].id;
                const bool ok = ops[i].save ? CPayOrderTable::save(order) : CPayOrderTable::remove(order.appOrderId);
                if (!ok) {
                    ::_exit(3);
                }
                const uint32_t done = static_cast<uint32_t>(i + 1);
                if (::write(pipeFds[1], &done, sizeof(done)) != sizeof(done)) {
                    ::_exit(4);
                }
            }
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        // Killed 0 to 300 ms after its first commit, well inside the writer's work.
        pollfd first{pipeFds[0], POLLIN, 0};
        // Blocks up to 20 s for the first count, so the random delay is measured from a real
        // commit.
        const bool started = ::poll(&first, 1, 20000) == 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 300));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(started) << "the writer committed nothing in 20 s";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself before its kill";
        uint32_t reported = 0;
        // The parent closed its write end, so once the dead child's copy is gone read() reaches
        // end of file; the last value read is the highest count reported.
        for (uint32_t value; ::read(pipeFds[0], &value, sizeof(value)) == sizeof(value);) {
            reported = value;
        }
        ::close(pipeFds[0]);
        ASSERT_GT(reported, 0u) << "the writer committed nothing before its kill";
        const DatabaseFacts facts = readDatabase(roots.writable() + "user.db");
        ASSERT_TRUE(facts.opened);
        EXPECT_EQ(facts.integrity, "ok");
        // Compared as sets, so row order in the table does not matter.
        const std::set<std::string> rows(facts.ids.begin(), facts.ids.end());
        // The kill can land after an operation committed but before its count reached the pipe, so
        // the rows may be one operation ahead. Example: reported 5 gives {order1, order2, order3};
        // one more commit gives {order1, order3}.
        const bool matches = rows == stateAfter(ops, static_cast<int>(reported)) ||
                             rows == stateAfter(ops, static_cast<int>(reported) + 1);
        EXPECT_TRUE(matches) << "rows " << rows.size() << " after " << reported << " reported commits";
    }
}

} // namespace
