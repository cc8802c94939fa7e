#ifndef CLASSES_MAIN_CLIENTCONFIG_H
#define CLASSES_MAIN_CLIENTCONFIG_H

#include <string>

// client.conf: "key = value" lines; blank lines and lines starting with '#' are skipped.
// Keys: content.base_url (the content server's address, "http://host:port"),
// content.storage_folder (the first folder of every remote path), channel.app_id,
// channel.app_key (32 lower-case hex digits), channel.account_host and channel.account_port
// (the channel's account service, port 8080 by default), channel.dev_account (the local
// channel's sign-in account), channel.service_phone and channel.service_im (the channel's contact
// numbers in the pay failure reasons), service_phone (the game's customer-service phone the locked
// and deleted account boxes name). The older names content_server, storage_folder, channel_app_id,
// channel_app_key and account_host still read. Unknown keys and bad lines are logged and
// skipped; the app key is never logged.
struct ClientConfig {
    static constexpr size_t kMaxLineBytes = 1024;
    static constexpr int kMaxLines = 256;
    static constexpr const char* kDefaultServicePhone = "400-000-0000";

    std::string contentServer;
    std::string storageFolder;
    int channelAppId = 0;
    std::string channelAppKey;
    std::string accountHost;
    std::string servicePhone = kDefaultServicePhone;
    int accountPort = 8080;
    std::string devAccount;
    std::string channelServicePhone;
    std::string channelServiceIm;

    // False (with a log line) when the file cannot be read or holds too long a line or too
    // many lines; the fields read before the fault are dropped.
    bool load(const std::string& path);
    bool parse(const std::string& text);

    static bool isAppKey(const std::string& text);
};

#endif
