// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcTranslations, "tirolla.translations", QtWarningMsg)

namespace {
std::vector<std::unique_ptr<QTranslator>> &installed()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

void install(std::unique_ptr<QTranslator> translator)
{
    QCoreApplication::installTranslator(translator.get());
    installed().push_back(std::move(translator));
}
} // namespace

void installTranslations(const QLocale &locale)
{
    for (const auto &translator : installed())
        QCoreApplication::removeTranslator(translator.get());
    installed().clear();

    // The getters fall back to the English defaults without it; the
    // translator is what a translation of ours lays itself over.
    auto english = std::make_unique<QTranslator>();
    if (english->load(QStringLiteral(":/i18n/tirolla_en.qm")))
        install(std::move(english));
    else
        qCWarning(lcTranslations) << "the English texts are not in the program's resources";

    auto ours = std::make_unique<QTranslator>();
    if (locale.language() != QLocale::English
        && ours->load(
            locale, QStringLiteral("tirolla"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        install(std::move(ours));

    // Qt's own texts from its installation, or where a static Qt has none,
    // from those built in.
    auto qtbase = std::make_unique<QTranslator>();
    if (qtbase->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || qtbase->load(
            locale, QStringLiteral("qtbase"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        install(std::move(qtbase));
}
