/*
 * Finds which other language edition to offer and the texts to offer it with. LanguageChoiceRowFor
 * first rules out four languages, then FindLanguageVersionRow turns the language into an edition
 * code and looks it up in the shared edition table. A row comes back only if
 * GetLanguageVersionTexts also knows the code, so a caller holding a row can count on its texts.
 */
#include "app/install/LanguageChoice.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>

namespace {

// Codes with texts that this page cannot show (cn, jp, ru) have none here.
constexpr LanguageVersionTexts kTexts[] = {
    {"de", "Möchten Sie die deutsche Version von Orvanta herunterladen und installieren?",
     "Auf Deutsch (V %s) herunterladen und installieren", "Installer wird heruntergeladen",
     "Deutscher Installer wird heruntergeladen"},
    {"en", "Would you like to download and install the English version of Orvanta?",
     "Download and install in English (v %s)", "Downloading Installer", "Downloading English installer"},
    {"es", "¿Desea descargar e instalar la versión de Orvanta en Español?", "Descargar e instalar en Español (v %s)",
     "Descargando instalador", "Descargando instalador en Español"},
    {"fr", "Souhaitez-vous télécharger et installer la version française de Orvanta?",
     "Télécharger et installer en français (v %s)", "Téléchargement du fichier d'installation",
     "Téléchargement du fichier d'installation version française"},
    {"it", "Si desidera scaricare e installare la versione Italiana di Orvanta?", "Scarica e installa in Italiano (v %s)",
     "Scaricamento file di installazione in corso", "Scaricamento file di installazione in Italiano in corso"},
    {"ko", "Orvanta 다운로드 및 설치를 한글 버전으로 하시겠습니까?", "다운로드 및 설치를 한글 (v %s)", "설치자 다운로딩",
     "한글 설치자 다운로딩"},
    {"nl", "Wilt u de Nederlandse versie van Orvanta downloaden en installeren?",
     "Downloaden en installeren in het Nederlands (v %s)", "Installatieprogramma downloaden",
     "Nederlands installatieprogramma downloaden"},
};

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed.
const LanguageVersionTexts* GetLanguageVersionTexts(const char* code) {
    if (!code) return nullptr;
    for (const LanguageVersionTexts& texts : kTexts)
        if (strcasecmp(texts.code, code) == 0) return &texts;
    return nullptr;
}

const LanguageVersionRow* FindLanguageVersionRow(const char* lang) {
    if (!lang || !lang[0]) return nullptr;
    // The edition table uses its own codes for two languages. "ja" is looked up as "jp", which has
    // no texts above, so the result is still null.
    const char* code = strcasecmp(lang, "ja") == 0 ? "jp" : strcasecmp(lang, "zh") == 0 ? "cn" : lang;
    size_t count = 0;
    const LanguageVersionRow* rows = LanguageVersionTable(count);
    for (size_t i = 0; i < count; i++) {
        // The first row with the code decides: if it lacks texts or an address, later rows are not
        // tried.
        if (strcasecmp(rows[i].code, code) != 0) continue;
        // Without an installer for this system the edition cannot be offered.
        if (!GetLanguageVersionTexts(code) || !rows[i].primaryAddress[0]) return nullptr;
        return &rows[i];
    }
    return nullptr;
}

const LanguageVersionRow* LanguageChoiceRowFor(const char* lang) {
    if (!lang || !lang[0]) return nullptr;
    // Compared in exact case, unlike the lookup below. None of the four has texts in kTexts at
    // present, so the lookup would refuse them too; this list keeps them out even if texts are
    // added.
    for (const char* none : {"ja", "ru", "pt", "zh"})
        if (strcmp(lang, none) == 0) return nullptr;
    return FindLanguageVersionRow(lang);
}
