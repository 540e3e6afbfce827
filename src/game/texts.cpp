/*
 * Finds a language's table, and searches those tables to turn a code into a language.
 */
#include "game/texts.h"

namespace sormilot {

const Texts& textsOf(Language language) {
    switch (language) {
        case Language::English:
            return kEnglishTexts;
        case Language::Finnish:
            break;
    }
    // Reached for Finnish and for a value outside the enum.
    return kFinnishTexts;
}

std::optional<Language> languageOfCode(std::string_view code) {
    for (const Language language : kLanguages) {
        if (textsOf(language).code == code) {
            return language;
        }
    }
    return std::nullopt;
}

}  // namespace sormilot
