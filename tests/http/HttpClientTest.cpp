/*
 * Drives CCHttpClient against a local ContentServer that serves files from a temporary root and
 * scripted answers, and checks what each request's callback target hears: success flag, status
 * code, body, header bytes and libcurl's error text. Most tests go through fetch, which sends one
 * request and pumps the dispatcher until its response arrives. Others send several requests and
 * call dispatchResponseCallbacks by hand, setting HeardLog::frame first so each event records the
 * frame that delivered it. The last two tests build their own client, or use the shared instance,
 * to check how a client ends with a transfer still under way.
 */
#include "ContentServer.h"
#include "HttpTestUtil.h"
#include "Listeners.h"

#include "CCDirector.h"
#include "EngineTeardown.h"
#include "FramePump.h"
#include "TempRoots.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

using namespace httptest;

namespace {

// Status lines of every answer in the header bytes, in order ("200", "302"...).
std::vector<std::string> statusCodes(const std::string& header)
{
    std::vector<std::string> codes;
    // Takes the three characters after each "HTTP/1.1 " marker, and searching again from at + 1
    // finds the next one. A redirect chain of 302 then 200 gives {"302", "200"}. Status lines of
    // any other HTTP version are not counted.
    for (size_t at = header.find("HTTP/1.1 "); at != std::string::npos; at = header.find("HTTP/1.1 ", at + 1)) {
        codes.push_back(header.substr(at + 9, 3));
    }
    return codes;
}

// Each test gets a 3000-byte random file at files/ok.bin, a fresh ContentServer rooted at the
// temporary resource directory, and its own client.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed gives the same bytes on every run, so a failing comparison can be
        // reproduced.
        okBody = randomBytes(3000, 1);
        roots.write("files/ok.bin", okBody);
        ContentServer::Options options;
        options.root = roots.res();
        server = std::make_unique<ContentServer>(options);
        // A fatal failure in SetUp keeps the test body from running against a server that never
        // started.
        ASSERT_TRUE(server->ok()) << server->error();
    }

    // path must start with '/', since it is appended directly to the base URL.
    std::string url(const std::string& path) const { return server->baseUrl() + path; }

    testsupport::TempRoots roots;
    std::string okBody;
    std::unique_ptr<ContentServer> server;
    // Members are destroyed in reverse order, so the client goes first, while its server and
    // temporary files still exist.
    CCHttpClient client;
};

TEST_F(HttpClientTest, OutcomesOfGet)
{
    // Only a 200 counts as success. 204 and 206 are expected to be failures that still carry their
    // code and body, and 404 and 500 keep the server's body.
    server->script("/s204", Answer::status(204, ""));
    server->script("/s206", Answer::status(206, "part"));
    server->script("/s500", Answer::status(500, "server broke"));
    server->script("/to-file", Answer::redirect("/files/ok.bin"));
    server->script("/to-missing", Answer::redirect("/files/none.bin"));
    server->script("/hop1", Answer::redirect("/hop2"));
    // One hop uses an absolute URL and the others relative ones, so both forms are followed along
    // the four-answer chain.
    server->script("/hop2", Answer::redirect(url("/hop3")));
    server->script("/hop3", Answer::redirect("/files/ok.bin"));
    // Without a Content-Length the body is expected to be taken whole and the request to succeed.
    server->script("/no-length", Answer::noLength("no length here"));
    // The answer announces 5000 bytes but sends only 1000.
    server->script("/cut", Answer::cut(5000, std::string(1000, 'c')));

    struct Case {
        const char* path;
        bool succeeded;
        int code;
        std::string body;
        std::vector<std::string> answers; // status codes in the header bytes
    } cases[] = {
        {"/files/ok.bin", true, 200, okBody, {"200"}},
        {"/files/none.bin", false, 404, "", {"404"}},
        {"/s204", false, 204, "", {"204"}},
        {"/s206", false, 206, "part", {"206"}},
        {"/s500", false, 500, "server broke", {"500"}},
        {"/to-file", true, 200, okBody, {"302", "200"}},
        {"/to-missing", false, 404, "", {"302", "404"}},
        {"/hop1", true, 200, okBody, {"302", "302", "302", "200"}},
        {"/no-length", true, 200, "no length here", {"200"}},
        // Declares more than it sends: the transfer never completes, so no status is read.
        {"/cut", false, -1, std::string(1000, 'c'), {"200"}},
    };
    for (const Case& c : cases) {
        // Tags every failure inside the loop with the case's path.
        SCOPED_TRACE(c.path);
        const HeardEvent e = fetch(client, makeRequest(url(c.path), c.path));
        EXPECT_EQ(e.succeeded, c.succeeded);
        EXPECT_EQ(e.code, c.code);
        // For 404 the body is the server's own error page, so only its "Not Found" text is
        // checked.
        if (c.code == 404) {
            EXPECT_NE(e.body.find("Not Found"), std::string::npos) << "the server's page is the body";
        } else {
            EXPECT_EQ(e.body, c.body);
        }
        // A redirect chain shows up as several status lines in one header buffer, one per answer.
        EXPECT_EQ(statusCodes(e.header), c.answers);
        // libcurl's text only when the transfer itself failed.
        EXPECT_EQ(e.error.empty(), c.code != -1) << e.error;
    }
}

// Each URL is expected to fail before any connection is made: not succeeded, code -1 and error
// text set.
TEST_F(HttpClientTest, BadUrlsFailWithoutStatus)
{
    struct Case {
        std::string url;
    } cases[] = {
        {url("/files/with space.bin")},
        {"file:///etc/passwd"},
        {"ftp://127.0.0.1:1/x"},
        {""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const HeardEvent e = fetch(client, makeRequest(c.url, "bad"));
        EXPECT_FALSE(e.succeeded);
        EXPECT_EQ(e.code, -1);
        EXPECT_FALSE(e.error.empty());
    }
    // Only the space case points at this server, and it must not reach the server either.
    EXPECT_EQ(server->requestCount(), 0u);
}

TEST_F(HttpClientTest, RedirectToAnotherSchemeIsNotFollowed)
{
    // A 302 to a file: URL must end as a failure, and the body must hold nothing read from that
    // URL.
    server->script("/to-file-scheme", Answer::redirect("file:///etc/passwd"));
    const HeardEvent e = fetch(client, makeRequest(url("/to-file-scheme"), "redir"));
    EXPECT_FALSE(e.succeeded);
    EXPECT_EQ(e.body.find("root:"), std::string::npos);
}

// POST and PUT are expected to stop at the 302 rather than follow it, and the one logged request
// must carry the exact body, including when that body is empty.
TEST_F(HttpClientTest, PostAndPutSendTheBodyByteExactAndDoNotFollow)
{
    server->script("/upload", Answer::redirect("/files/ok.bin"));
    std::string binary = randomBytes(5000, 7);
    // A NUL at index 10 would cut the body to 10 bytes anywhere it was treated as a C string.
    binary[10] = '\0';
    struct Case {
        CCHttpRequest::HttpRequestType kind;
        const char* method;
        std::string body;
    } cases[] = {
        {CCHttpRequest::HTTP_POST, "POST", binary},
        {CCHttpRequest::HTTP_PUT, "PUT", binary},
        {CCHttpRequest::HTTP_POST, "POST", ""},
        {CCHttpRequest::HTTP_PUT, "PUT", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " of " + std::to_string(c.body.size()) + " bytes");
        // Clearing the log lets each case assert on exactly its own request.
        server->clearLog();
        CCHttpRequest* request = makeRequest(url("/upload"), c.method, nullptr, c.kind);
        // The body is passed as a pointer and a length, so the empty cases send size 0.
        request->setRequestData(c.body.data(), static_cast<unsigned int>(c.body.size()));
        const HeardEvent e = fetch(client, request, testsupport::kWaitLimit);
        EXPECT_FALSE(e.succeeded);
        EXPECT_EQ(e.code, 302);
        const auto log = server->requests();
        ASSERT_EQ(log.size(), 1u) << "the redirect is not followed";
        EXPECT_EQ(log[0].method, c.method);
        EXPECT_EQ(log[0].target, "/upload");
        // The message prints only the size, not the 5000 random bytes.
        EXPECT_TRUE(log[0].body == c.body) << "body differs, " << log[0].body.size() << " bytes";
    }
}

// Unlike POST and PUT, DELETE is expected to follow the redirect and to keep its method on the
// second hop.
TEST_F(HttpClientTest, DeleteFollowsRedirects)
{
    server->script("/del", Answer::redirect("/files/ok.bin"));
    const HeardEvent e = fetch(client, makeRequest(url("/del"), "del", nullptr, CCHttpRequest::HTTP_DELETE));
    EXPECT_TRUE(e.succeeded);
    EXPECT_EQ(e.code, 200);
    const auto log = server->requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "DELETE");
    EXPECT_EQ(log[0].target, "/del");
    EXPECT_EQ(log[1].method, "DELETE");
    EXPECT_EQ(log[1].target, "/files/ok.bin");
}

TEST_F(HttpClientTest, HeaderLinesAreSentUnchangedInOrder)
{
    CCHttpRequest* request = makeRequest(url("/files/ok.bin"), "headers");
    // These lines differ in spacing, and one has a trailing space. They must arrive exactly as
    // written and in this order.
    request->setHeaders({"X-First: one", "X-Second:two  spaced ", "Accept: text/x-test"});
    const HeardEvent e = fetch(client, request);
    EXPECT_TRUE(e.succeeded);
    const auto log = server->requests();
    ASSERT_EQ(log.size(), 1u);
    std::vector<std::string> ours;
    for (const std::string& line : log[0].headers) {
        // Keeps only lines starting with "X-" or "Accept:", so any other header in the request
        // stays out of the comparison.
        if (line.rfind("X-", 0) == 0 || line.rfind("Accept:", 0) == 0) {
            ours.push_back(line);
        }
    }
    EXPECT_EQ(ours, (std::vector<std::string>{"X-First: one", "X-Second:two  spaced ", "Accept: text/x-test"}));
}

TEST_F(HttpClientTest, RefusedPortFailsWithErrorText)
{
    // Nothing listens on this port, so the connect is expected to be refused.
    const int port = fakenet::closedLoopbackPort();
    const HeardEvent e = fetch(client, makeRequest("http://127.0.0.1:" + std::to_string(port) + "/x", "refused"));
    EXPECT_FALSE(e.succeeded);
    EXPECT_EQ(e.code, -1);
    EXPECT_FALSE(e.error.empty());
}

TEST_F(HttpClientTest, SlowConnectTimeOutOnBlackHole)
{
    // The black-hole listener never completes a connect, so only the 1 s connect time-out can end
    // the request.
    fakenet::Listener hole(fakenet::Listener::BlackHole);
    client.setTimeoutForConnect(1);
    const auto start = std::chrono::steady_clock::now();
    const HeardEvent e = fetch(client, makeRequest("http://127.0.0.1:" + std::to_string(hole.port()) + "/x", "hole"),
                               testsupport::kWaitLimit);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(e.succeeded);
    EXPECT_EQ(e.code, -1);
    // libcurl words a connect time-out by the path that noticed it first: "... Timeout was
    // reached", "Connection timeout after 1000 ms" or "Connection timed out after ...".
    std::string error = e.error;
    // Lowercasing lets "Timeout" and "timed out" match whatever case libcurl uses.
    std::transform(error.begin(), error.end(), error.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_TRUE(error.find("timeout") != std::string::npos || error.find("timed out") != std::string::npos) << e.error;
    // The bound is far above the 1 s time-out, so only a client that ignores the time-out fails
    // it.
    EXPECT_LT(took, 8s);
}

TEST_F(HttpClientTest, SlowDripPastTheReadTimeOutKeepsWhatCame)
{
    // 100 chunks of 100 bytes, one every 100 ms, is 10000 bytes over 10 s. With a 2 s read
    // time-out only part of it can arrive, so the body is expected to be non-empty and shorter
    // than 10000.
    server->script("/drip", Answer::drip(100, 100, 100ms)); // 10 s in all
    client.setTimeoutForRead(2);
    const auto start = std::chrono::steady_clock::now();
    const HeardEvent e = fetch(client, makeRequest(url("/drip"), "drip"), testsupport::kWaitLimit);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(e.succeeded);
    EXPECT_EQ(e.code, -1) << "the status line came, but the transfer never completed";
    EXPECT_GT(e.body.size(), 0u);
    EXPECT_LT(e.body.size(), 10000u);
    EXPECT_NE(e.error.find("imed out"), std::string::npos) << e.error; // "Operation timed out after ..."
    EXPECT_LT(took, 8s);
}

TEST_F(HttpClientTest, UnsetRequestSucceedsWithoutTransfer)
{
    // HTTP_UNSET is expected to report success with code -1 and an empty body, without contacting
    // the server.
    const HeardEvent e = fetch(client, makeRequest(url("/files/ok.bin"), "unset", nullptr, CCHttpRequest::HTTP_UNSET));
    EXPECT_TRUE(e.succeeded);
    EXPECT_EQ(e.code, -1);
    EXPECT_TRUE(e.body.empty());
    // A later real request shows the worker got past it without touching the server.
    EXPECT_TRUE(fetch(client, makeRequest(url("/files/ok.bin"), "after")).succeeded);
    // A count of 1 is the "after" request alone.
    ASSERT_EQ(server->requestCount(), 1u);
}

TEST_F(HttpClientTest, ResponseBeyondTheBoundFails)
{
    // The 3000-byte file is over the 1000-byte bound. The request is expected to fail with error
    // text and keep at most 1000 bytes.
    client.setMaxResponseBytes(1000);
    const HeardEvent e = fetch(client, makeRequest(url("/files/ok.bin"), "big"));
    EXPECT_FALSE(e.succeeded);
    EXPECT_EQ(e.code, -1);
    EXPECT_LE(e.body.size(), 1000u);
    EXPECT_FALSE(e.error.empty());
}

// Three requests finish before any frame runs. Four dispatch calls, with frames 1 to 4, must then
// hand out one response per frame in send order: a in 1, b in 2, c in 3, and nothing in 4.
TEST_F(HttpClientTest, ThreeRequestsArriveInOrderOnePerFrame)
{
    roots.write("files/a.txt", "A");
    roots.write("files/b.txt", "B");
    roots.write("files/c.txt", "C");
    // The test owns one reference and drops it at the end.
    auto* log = new HeardLog();
    for (const char* name : {"a", "b", "c"}) {
        CCHttpRequest* request =
            makeRequest(url(std::string("/files/") + name + ".txt"), name, log, CCHttpRequest::HTTP_GET, false);
        client.send(request);
        // The caller's reference goes right after send, and the client keeps its own.
        request->release();
    }
    // All three done before the first frame.
    ASSERT_TRUE(waitFor([&] { return server->finishedConnections() == 3; }, testsupport::kWaitLimit));
    // The server finishing its connections does not yet mean the client has queued the responses,
    // so the pause gives the worker time to queue them.
    std::this_thread::sleep_for(200ms);
    const auto log0 = server->requests();
    ASSERT_EQ(log0.size(), 3u);
    EXPECT_EQ(log0[0].target, "/files/a.txt");
    EXPECT_EQ(log0[1].target, "/files/b.txt");
    EXPECT_EQ(log0[2].target, "/files/c.txt");
    for (int frame = 1; frame <= 4; ++frame) {
        log->frame = frame;
        // Called with no time passed, so only queued callbacks decide what each frame delivers.
        client.dispatchResponseCallbacks(0);
    }
    ASSERT_EQ(log->events.size(), 3u);
    const char* tags[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log->events[i].tag, tags[i]);
        // 'A' + i gives "A", "B" and "C", the contents written for a, b and c.
        EXPECT_EQ(log->events[i].body, std::string(1, static_cast<char>('A' + i)));
        EXPECT_EQ(log->events[i].frame, i + 1);
    }
    log->release();
}

TEST_F(HttpClientTest, ProgressWithoutFramesIsOneReportWithTheLatestCounts)
{
    // 10 chunks of 1000 bytes make 10000 bytes. They all arrive before the first frame, so the one
    // frame must give a single Progress event with the final counts, and then the Response.
    server->script("/drip", Answer::drip(1000, 10, 20ms));
    auto* log = new HeardLog();
    CCHttpRequest* request = makeRequest(url("/drip"), "drip", log);
    client.send(request);
    request->release();
    ASSERT_TRUE(waitFor([&] { return server->finishedConnections() == 1; }, testsupport::kWaitLimit));
    std::this_thread::sleep_for(200ms);

    log->frame = 1;
    client.dispatchResponseCallbacks(0);
    ASSERT_EQ(log->events.size(), 2u);
    EXPECT_EQ(log->events[0].kind, HeardEvent::Progress);
    // The counts follow onProgress's argument order: download total, download now, upload total,
    // upload now. A GET uploads nothing, so the last two are 0.
    EXPECT_EQ(log->events[0].counts[0], 10000);
    EXPECT_EQ(log->events[0].counts[1], 10000);
    EXPECT_EQ(log->events[0].counts[2], 0);
    EXPECT_EQ(log->events[0].counts[3], 0);
    EXPECT_EQ(log->events[1].kind, HeardEvent::Response);
    EXPECT_TRUE(log->events[1].succeeded);

    log->frame = 2;
    client.dispatchResponseCallbacks(0);
    // A second frame must not repeat the progress report or the response.
    EXPECT_EQ(log->events.size(), 2u) << "nothing left for the next frame";
    log->release();
}

TEST_F(HttpClientTest, ProgressReportsComeInSeparateFramesWhilePumping)
{
    // 20 chunks of 1000 bytes arrive every 30 ms while frames run about every millisecond. Reports
    // are expected to come in distinct frames with non-decreasing counts, and the last report
    // should be 20000.
    server->script("/drip", Answer::drip(1000, 20, 30ms));
    auto* log = new HeardLog();
    CCHttpRequest* request = makeRequest(url("/drip"), "drip", log);
    client.send(request);
    request->release();
    ASSERT_TRUE(pumpUntil(client, log, [&] { return !log->responses().empty(); }));
    // One more frame delivers anything still queued after the response was heard.
    client.dispatchResponseCallbacks(0);
    int lastFrame = -1;
    long lastNow = -1;
    int progressCount = 0;
    for (const HeardEvent& e : log->events) {
        if (e.kind != HeardEvent::Progress) {
            continue;
        }
        ++progressCount;
        EXPECT_GT(e.frame, lastFrame) << "one report per frame";
        EXPECT_GE(e.counts[1], lastNow) << "counts never go back";
        lastFrame = e.frame;
        lastNow = e.counts[1];
    }
    EXPECT_GT(progressCount, 1);
    EXPECT_EQ(lastNow, 20000);
    log->release();
}

TEST_F(HttpClientTest, WithoutProgressSelectorOnlyTheResponse)
{
    server->script("/drip", Answer::drip(1000, 5, 20ms));
    auto* log = new HeardLog();
    // withProgress false sets no progress selector, so the target must hear only the response.
    CCHttpRequest* request = makeRequest(url("/drip"), "drip", log, CCHttpRequest::HTTP_GET, false);
    client.send(request);
    request->release();
    ASSERT_TRUE(pumpUntil(client, log, [&] { return !log->responses().empty(); }));
    // The predicate is never true, so this just runs 50 ms more of frames in case a late event
    // turns up.
    pumpUntil(
        client, log, [] { return false; }, 50ms);
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0].kind, HeardEvent::Response);
    log->release();
}

TEST_F(HttpClientTest, OwnershipEndsOnTheMainThreadOnce)
{
    auto destructions = std::make_shared<Destructions>();
    // This target records its own destruction in the shared Destructions.
    auto* target = new HeardLog(destructions, "target");
    auto* request = new TrackedRequest(destructions, "request");
    request->setUrl(url("/files/ok.bin").c_str());
    request->setRequestType(CCHttpRequest::HTTP_GET);
    request->setResponseCallback(target, httpresponse_selector(HeardLog::onResponse),
                                 httpprogress_selector(HeardLog::onProgress));
    client.send(request);
    request->release();
    // After this the request's hold is the only thing keeping the target alive. Its destruction
    // count shows the hold was let go.
    target->release(); // the request keeps it alive
    // A request without target is performed and let go as well.
    auto* silent = new TrackedRequest(destructions, "silent");
    silent->setUrl(url("/files/ok.bin").c_str());
    silent->setRequestType(CCHttpRequest::HTTP_GET);
    client.send(silent);
    silent->release();
    // Sending nullptr is expected to be harmless and to send nothing to the server.
    client.send(nullptr);

    // The response holds its request to the end: a request destroyed is a response destroyed.
    ASSERT_TRUE(pumpUntil(client, nullptr, [&] { return destructions->count("silent") == 1; }));
    // 50 ms of extra frames let the first request and its target finish being released as well.
    pumpUntil(
        client, nullptr, [] { return false; }, 50ms);
    EXPECT_EQ(destructions->count("request"), 1);
    EXPECT_EQ(destructions->count("target"), 1);
    EXPECT_EQ(destructions->count("silent"), 1);
    // Every destructor must have run on the thread that ran static initialisation.
    EXPECT_FALSE(destructions->offMainThread);
    EXPECT_EQ(server->requestCount(), 2u);
}

// The predicate sends one more request on each check, so 40 sends interleave with frames while the
// worker is busy. Responses must come back in send order, with tags "0" to "39".
TEST_F(HttpClientTest, ManySendsWhileTheWorkerRuns)
{
    auto* log = new HeardLog();
    const int kCount = 40;
    int sent = 0;
    ASSERT_TRUE(pumpUntil(
        client, log,
        [&] {
            if (sent < kCount) {
                CCHttpRequest* request = makeRequest(url("/files/ok.bin"), std::to_string(sent), log);
                client.send(request);
                request->release();
                ++sent;
            }
            // Only Response events are counted, so progress reports do not end the loop early.
            return log->responses().size() == static_cast<size_t>(kCount);
        },
        30s));
    const auto responses = log->responses();
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(responses[i].tag, std::to_string(i));
        EXPECT_TRUE(responses[i].succeeded);
    }
    // A last frame delivers anything still queued before the log is released.
    client.dispatchResponseCallbacks(0);
    log->release();
}

TEST(HttpClientStop, DestroyedWithRequestsQueuedStopsSoonAndReleasesAll)
{
    testsupport::TempRoots roots;
    ContentServer::Options options;
    options.root = roots.res();
    ContentServer server(options);
    ASSERT_TRUE(server.ok());
    // 1000 chunks of 10 bytes, one every 10 ms.
    server.script("/drip", Answer::drip(10, 1000, 10ms)); // 10 s if left alone

    auto destructions = std::make_shared<Destructions>();
    auto* target = new HeardLog(destructions, "target");
    auto* client = new CCHttpClient();
    for (int i = 0; i < 5; ++i) {
        auto* request = new TrackedRequest(destructions, "request");
        request->setUrl((server.baseUrl() + "/drip").c_str());
        request->setRequestType(CCHttpRequest::HTTP_GET);
        request->setResponseCallback(target, httpresponse_selector(HeardLog::onResponse),
                                     httpprogress_selector(HeardLog::onProgress));
        client->send(request);
        request->release();
    }
    // Waiting for the first request to reach the server makes sure a transfer is under way when
    // the client is released.
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }, testsupport::kWaitLimit));
    const auto start = std::chrono::steady_clock::now();
    // Dropping the only reference ends the client. It is expected to abort the transfer, drop the
    // four queued requests and return within 3 s.
    client->release();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(destructions->count("request"), 5);
    EXPECT_TRUE(target->events.empty()) << "no callbacks after the client is gone";
    // A count of 1 means all five requests gave back their hold on the target.
    EXPECT_EQ(target->retainCount(), 1u);
    target->release();
    EXPECT_EQ(destructions->count("target"), 1);
    EXPECT_FALSE(destructions->offMainThread);
}

TEST(HttpClientInstance, DispatcherRunsOnTheDirectorsScheduler)
{
    testsupport::TempRoots roots;
    roots.write("files/x.txt", "x");
    ContentServer::Options options;
    options.root = roots.res();
    ContentServer server(options);
    ASSERT_TRUE(server.ok());

    // Repeated getInstance calls must return the same client, with connect and read time-outs of
    // 30 and 60.
    CCHttpClient* client = CCHttpClient::getInstance();
    EXPECT_EQ(client, CCHttpClient::getInstance());
    EXPECT_EQ(client->getTimeoutForConnect(), 30);
    EXPECT_EQ(client->getTimeoutForRead(), 60);
    auto* log = new HeardLog();
    CCHttpRequest* request = makeRequest(server.baseUrl() + "/files/x.txt", "x", log);
    client->send(request);
    request->release();
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kWaitLimit;
    while (log->responses().empty() && std::chrono::steady_clock::now() < deadline) {
        // pumpFrame drives the director's scheduler, which is expected to call the shared client's
        // dispatcher.
        testsupport::pumpFrame(1.0f / 60);
        std::this_thread::sleep_for(1ms);
    }
    // One extra frame after the loop lets anything still queued come out before the count is
    // checked.
    testsupport::pumpFrame(1.0f / 60);
    ASSERT_EQ(log->responses().size(), 1u);
    EXPECT_EQ(log->responses()[0].body, "x");

    // Ended before the director: a transfer under way is aborted, its worker joined, and the
    // scheduler no longer holds the client (frames after it reach nothing).
    server.script("/drip", Answer::drip(10, 1000, 10ms)); // 10 s if left alone
    CCHttpRequest* slow = makeRequest(server.baseUrl() + "/drip", "slow", log);
    client->send(slow);
    slow->release();
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 2; }, testsupport::kWaitLimit));
    const auto start = std::chrono::steady_clock::now();
    // destroyInstance must abort the slow transfer and return within 3 s, leaving existingInstance
    // null.
    CCHttpClient::destroyInstance();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(CCHttpClient::existingInstance(), nullptr);
    testsupport::pumpFrame(1.0f / 60);
    EXPECT_EQ(log->responses().size(), 1u) << "no callback after the client has ended";
    EXPECT_EQ(log->retainCount(), 1u) << "the aborted request released the target";
    CCHttpClient::destroyInstance(); // none left: nothing to do
    // After a destroy, getInstance makes a new client, which is destroyed again before the engine
    // is torn down.
    CCHttpClient* again = CCHttpClient::getInstance();
    EXPECT_NE(again, nullptr);
    CCHttpClient::destroyInstance();
    log->release();
    testsupport::tearDownEngine();
}

} // namespace
