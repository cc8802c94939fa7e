/*
 * Runs the application's life cycle on Linux. One instance registers itself as the shared
 * application. run() calls the launch hook, arms the shared director caller, and hands control to
 * the desktop loop only when the director's view is a window; otherwise it returns at once. The
 * file also maps the locale environment variables to a language value and reports a fixed phone
 * target.
 */
#include "platform/CCApplication.h"

#include "CCDirector.h"
#include "platform/linux/CCDesktopLoop.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "platform/CCCommon.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

// Set by the constructor and cleared by the destructor; the asserts there allow at most one
// application at a time.
CCApplication* CCApplication::sm_pSharedApplication = nullptr;

CCApplication::CCApplication()
{
    CCAssert(!sm_pSharedApplication, "! sm_pSharedApplication");
    sm_pSharedApplication = this;
}

CCApplication::~CCApplication()
{
    CCAssert(this == sm_pSharedApplication, "this == sm_pSharedApplication");
    sm_pSharedApplication = nullptr;
}

int CCApplication::run()
{
    // A launch hook that answers false ends run with 0 before any frame driver is armed.
    if (!applicationDidFinishLaunching()) {
        return 0;
    }
    // Armed before the loop starts so the first due frame can draw; the caller's refresh count
    // restarts here.
    CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    // A window owns the loop until quit; headless, whoever made the view drives the frames.
    if (CCDirector::hasSharedDirector()) {
        auto* view = dynamic_cast<CCEGLView*>(CCDirector::sharedDirector()->getOpenGLView());
        if (view != nullptr && view->isWindow()) {
            return CCDesktopLoop::run(this);
        }
    }
    // Headless or without a director: 0 at once, with the driver left armed for whoever calls
    // refresh().
    return 0;
}

void CCApplication::setAnimationInterval(double interval)
{
    CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

CCApplication* CCApplication::sharedApplication()
{
    CCAssert(sm_pSharedApplication, "sm_pSharedApplication");
    return sm_pSharedApplication;
}

ccLanguageType CCApplication::getCurrentLanguage()
{
    // The first of these that is set and not empty names the language, as for gettext.
    const char* value = std::getenv("LANGUAGE");
    // Owns the copied first entry while value points into it, so it must live until
    // ccLanguageFromLocale returns.
    std::string first;
    if (value != nullptr && value[0] != '\0') {
        // A list "pt_BR:pt:en": its first entry.
        first.assign(value, std::strcspn(value, ":"));
        value = first.c_str();
    } else {
        // Stays null when none of the variables is set, which ccLanguageFromLocale turns into
        // English.
        value = nullptr;
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(name);
            if (v != nullptr && v[0] != '\0') {
                value = v;
                break;
            }
        }
    }
    return ccLanguageFromLocale(value);
}

TargetPlatform CCApplication::getTargetPlatform()
{
    // A phone-class device: this client has no tablet layout.
    return kTargetIphone;
}

void CCApplication::applicationExit()
{
    std::exit(0);
}

// Example: "pt_BR.UTF-8" stops at '_' giving "pt", Portuguese; "C" gives "c", found nowhere, so
// English; null is English at once.
ccLanguageType ccLanguageFromLocale(const char* locale)
{
    if (locale == nullptr) {
        return kLanguageEnglish;
    }
    static const struct {
        const char* code;
        ccLanguageType language;
    } kLanguages[] = {
        {"en", kLanguageEnglish}, {"zh", kLanguageChinese},  {"fr", kLanguageFrench},    {"it", kLanguageItalian},
        {"de", kLanguageGerman},  {"es", kLanguageSpanish},  {"nl", kLanguageDutch},     {"ru", kLanguageRussian},
        {"ko", kLanguageKorean},  {"ja", kLanguageJapanese}, {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese},
        {"ar", kLanguageArabic},
    };
    // The letters before "_", "-", "." or "@"; anything else in them makes the value unknown.
    char code[4] = {};
    size_t length = 0;
    // An empty string, or one starting with a separator, leaves code empty, which matches no
    // entry.
    for (const char* p = locale; *p != '\0' && std::strchr("_-.@", *p) == nullptr; ++p) {
        const char c = *p;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Three letters fit beside the terminator; a fourth letter, as in "engl", returns English.
        if (!letter || length + 1 >= sizeof(code)) {
            return kLanguageEnglish;
        }
        // Setting bit 0x20 lowercases an ASCII letter, so "PT" and "pt" match alike.
        code[length++] = static_cast<char>(c | 0x20);
    }
    for (const auto& entry : kLanguages) {
        if (std::strcmp(code, entry.code) == 0) {
            return entry.language;
        }
    }
    return kLanguageEnglish;
}

} // namespace engine
