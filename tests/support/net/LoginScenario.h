#ifndef TESTS_SUPPORT_NET_LOGINSCENARIO_H
#define TESTS_SUPPORT_NET_LOGINSCENARIO_H

#include <string>

namespace fakenet {

// What `scenario login` serves: a player at `level`, login status `status`, the reply's
// version only when one is given, and the served PlayerInfo's extra fields in text format.
struct LoginScenario {
    int level = 10;
    int status = 1;
    bool hasVersion = false;
    std::string version;
    // "field: value" lines merged over the complete default PlayerInfo.
    std::string playerText;
};

// The scenario's answer to a request id: 20001, 20003, 20009, 40001, 60001, 20011 and 50001.
// False for any other id (or a player text that does not read, which addPlayerField refuses).
bool scenarioAnswer(const LoginScenario& scenario, int commandId, int& replyId, std::string& body);

// The level of the profile the scenario serves, `player level` lines included.
int servedLevel(const LoginScenario& scenario);

// Checks one `player FIELD VALUE` line against PlayerInfo; on success appends it to the text.
bool addPlayerField(LoginScenario& scenario, const std::string& field, const std::string& value, std::string& error);

// A body as text in one line, read as the message type the command catalogue gives its id;
// false when the id has no type or the bytes do not read.
bool bodyAsText(int commandId, const std::string& body, std::string& text);

} // namespace fakenet

#endif
