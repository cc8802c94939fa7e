// Local storage costs: MD5 beside OpenSSL, the users' open/write/close pattern against one
// batched transaction, and a settings read.
#include "Common/Encrypt/md5.h"
#include "Common/Storage/SQLiteManager.h"
#include "Common/Storage/UserDefaultManager.h"
#include "platform/linux/CCFileUtilsLinux.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const char* const kTable =
    "CREATE TABLE pay_order(apporderid varchar(64) primary key, productid int,channelorderid varchar(64),"
    "token varchar(128))";

// One temporary writable folder for the whole run.
class BenchFolder {
public:
    // Creates a unique directory from the pattern and ends its path with a slash so names can be
    // appended directly. It then makes that directory the engine's writable folder, the same path
    // resetDatabase deletes user.db from before openDB("user.db").
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_storage_XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX of the buffer in place; without a folder no
        // benchmark below can run, so the process aborts.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_path = pattern + "/";
        engine::CCFileUtilsLinux::setWritableFolder(m_path);
    }
    ~BenchFolder()
    {
        std::error_code ec;
        // The error_code overload does not throw, so a failed removal at program exit is ignored.
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Function-local static: built on the first call (from resetDatabase or BM_SettingsGet) and
// destroyed at program exit, which removes the directory.
BenchFolder& folder()
{
    static BenchFolder f;
    return f;
}

// Leaves user.db holding only an empty pay_order table, closed. Calling folder() first also
// ensures the writable folder is set before openDB.
void resetDatabase(SQLiteManager& db)
{
    std::filesystem::remove(folder().path() + "user.db");
    db.openDB("user.db");
    db.exec(kTable);
    db.closeDB();
}

std::string benchInput(size_t size)
{
    std::string input(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // Deterministic bytes, the same on every run: i = 0 gives 7, i = 1 gives 138, i = 2 gives
        // 269 & 0xff = 13.
        input[i] = static_cast<char>((i * 131 + 7) & 0xff);
    }
    return input;
}

void BM_Md5(benchmark::State& state)
{
    const std::string input = benchInput(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // The digest string goes to DoNotOptimize so the hashing cannot be dropped as unused.
        benchmark::DoNotOptimize(MD5(input).hexdigest());
    }
    // Lets the library report throughput: iterations times the input size in bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// 64 bytes shows the per-call overhead, 1 << 20 (1 MiB) the hashing rate.
BENCHMARK(BM_Md5)->Arg(64)->Arg(1 << 20);

// The reference on the same input.
void BM_Md5_OpenSSL(benchmark::State& state)
{
    const std::string input = benchInput(static_cast<size_t>(state.range(0)));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        // A nullptr engine selects the default implementation; length receives the digest size, 16
        // for MD5.
        EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Md5_OpenSSL)->Arg(64)->Arg(1 << 20);

// Set only by BM_OpenWriteClose and read by BM_OpenWriteClose_Batch500, which is registered after
// it and so runs after it.
double s_perOperationSeconds = 0;

// What each launch-page and recharge step does: open, check the table, DELETE + INSERT, close.
void BM_OpenWriteClose(benchmark::State& state)
{
    SQLiteManager db;
    resetDatabase(db);
    long n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Ids cycle over 64 keys, so n = 65 gives "order-1". The table therefore never exceeds 64
        // rows, and the DELETE before the INSERT keeps the primary key unique.
        const std::string id = "order-" + std::to_string(n % 64);
        db.openDB("user.db");
        if (!db.isTableExist("pay_order")) {
            db.exec(kTable);
        }
        db.exec("DELETE FROM pay_order WHERE apporderid = ?", {id});
        db.exec("INSERT INTO pay_order VALUES(?, ?, ?, ?)", {id, n, "channel", "token"});
        db.closeDB();
        ++n;
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    // Wall time over the whole loop divided by the steps run, kept for the batch benchmark's
    // ratio.
    s_perOperationSeconds = spent.count() / static_cast<double>(n);
    state.counters["per_op_us"] = s_perOperationSeconds * 1e6;
}
BENCHMARK(BM_OpenWriteClose)->Unit(benchmark::kMicrosecond);

// 500 bound INSERTs in one transaction on an open database; reports the per-row cost and how
// many times cheaper a row is than one open/write/close step.
void BM_OpenWriteClose_Batch500(benchmark::State& state)
{
    SQLiteManager db;
    long n = 0;
    std::chrono::duration<double> spent{0};
    for (auto _ : state) {
        state.PauseTiming();
        // The reset is left out of both the library's timing and the manual spent figure, so each
        // pass inserts 500 new keys into an empty table.
        resetDatabase(db);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        db.openDB("user.db");
        db.exec("BEGIN");
        for (int i = 0; i < 500; ++i) {
            db.exec("INSERT INTO pay_order VALUES(?, ?, ?, ?)", {"order-" + std::to_string(i), i, "channel", "token"});
        }
        db.exec("COMMIT");
        db.closeDB();
        spent += std::chrono::steady_clock::now() - start;
        ++n;
    }
    state.counters["rows"] = benchmark::Counter(500.0 * static_cast<double>(n), benchmark::Counter::kIsRate);
    // The ratio appears only when BM_OpenWriteClose ran earlier in the same process. Example: 0.5
    // s over n = 100 passes gives 10 µs per row; with 200 µs per step the ratio is 20.
    if (n > 0 && s_perOperationSeconds > 0) {
        const double perRow = spent.count() / (500.0 * static_cast<double>(n));
        state.counters["per_row_us"] = perRow * 1e6;
        state.counters["op_to_row_ratio"] = s_perOperationSeconds / perRow;
    }
}
BENCHMARK(BM_OpenWriteClose_Batch500)->Unit(benchmark::kMillisecond);

// A string setting read from the in-memory store.
void BM_SettingsGet(benchmark::State& state)
{
    // Calls folder() so the writable folder is set before the settings singleton is first
    // obtained.
    folder();
    CUserDefaultManager* settings = CUserDefaultManager::getInstance();
    settings->setValue(USER_KEY_LOGIN_SERVERS, std::string("{##12##}{##7##}{##3##}"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(settings->getValue(USER_KEY_LOGIN_SERVERS, std::string()));
    }
}
BENCHMARK(BM_SettingsGet);

} // namespace

BENCHMARK_MAIN();
