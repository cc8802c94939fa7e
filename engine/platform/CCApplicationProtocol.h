/*
 * Language and target platform identifiers; English is 0 and the others count up in declaration
 * order, so any stored numeric value depends on this order.
 */
#ifndef ENGINE_PLATFORM_CCAPPLICATIONPROTOCOL_H
#define ENGINE_PLATFORM_CCAPPLICATIONPROTOCOL_H

namespace engine {

enum ccLanguageType {
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageDutch,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic,
};

enum TargetPlatform {
    kTargetWindows,
    kTargetLinux,
    kTargetMacOS,
    kTargetAndroid,
    kTargetIphone,
    kTargetIpad,
};

} // namespace engine

#endif
