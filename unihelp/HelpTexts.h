// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer's own texts. Each id is "UniHelp.<Name>"; the //% line is
// the English default, which the English translation file carries. This
// header is listed with tirolla_core's sources, which lupdate reads.
#pragma once

#include <QString>

namespace HelpTexts {

inline QString Contents()
{
    //% "Contents"
    return qtTrId("UniHelp.Contents");
}

inline QString Index()
{
    //% "Index"
    return qtTrId("UniHelp.Index");
}

inline QString Search()
{
    //% "Search"
    return qtTrId("UniHelp.Search");
}

inline QString SearchButton()
{
    //% "Search"
    return qtTrId("UniHelp.SearchButton");
}

inline QString IndexHint()
{
    //% "Type a word to look for"
    return qtTrId("UniHelp.IndexHint");
}

inline QString SearchHint()
{
    //% "Words to search for"
    return qtTrId("UniHelp.SearchHint");
}

inline QString NoMatch()
{
    //% "No page holds all of these words."
    return qtTrId("UniHelp.NoMatch");
}

inline QString Navigation()
{
    //% "Navigation"
    return qtTrId("UniHelp.Navigation");
}

inline QString Back()
{
    //% "Back"
    return qtTrId("UniHelp.Back");
}

inline QString Forward()
{
    //% "Forward"
    return qtTrId("UniHelp.Forward");
}

inline QString Home()
{
    //% "Home"
    return qtTrId("UniHelp.Home");
}

inline QString Print()
{
    //% "Print..."
    return qtTrId("UniHelp.Print");
}

inline QString PrintTitle()
{
    //% "Print Help Page"
    return qtTrId("UniHelp.PrintTitle");
}

inline QString NothingToShow()
{
    //% "The help could not be unpacked, so there is nothing to show."
    return qtTrId("UniHelp.NothingToShow");
}

inline QString PageMissing(const QString &page)
{
    //% "The help page \"%1\" cannot be found."
    return qtTrId("UniHelp.PageMissing").arg(page);
}

inline QString CannotOpen(const QString &reason)
{
    //% "The help could not be opened: %1"
    return qtTrId("UniHelp.CannotOpen").arg(reason);
}

} // namespace HelpTexts
