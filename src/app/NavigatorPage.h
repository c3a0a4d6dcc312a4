#pragma once
// The navigation page: a local HTML file beside the program whose
// "ShowForm" links open the program's windows.
#include <QByteArray>
#include <QString>

// ProgramDir() + "Navigator/index.htm".
QString NavigatorPagePath();
// Makes the page and its pictures readable under ":/Navigator/".
void InitNavigatorResources();
// Writes the page and its pictures shipped with the program into
// ProgramDir() + "Navigator/" where they are missing; files already there
// are left as they are. Returns false when a file could not be written.
bool EnsureNavigatorFiles();

// The window code of a link address: -1 when the address is no window link
// (it holds no "ShowForm"), otherwise its last four characters as a number
// (0 when they are no number).
int WindowCodeOfLink(const QString &address);
// The page's bytes as text: GBK when the page declares a Chinese 8-bit
// charset, UTF-8 otherwise.
QString DecodeNavigatorPage(const QByteArray &bytes);
// Replaces, in the visible text of every link, the first "物品" by the goods
// term (nothing changes when the term is "物品" or empty).
QString AdaptGoodsTerm(const QString &html, const QString &goodsTerm);
// Fills the element with the id "onlineWaitor" (when the page has one) with
// the help block.
QString FillHelpBlock(const QString &html, const QString &helpBlock);
// The help block: the web site and the telephone number, as an HTML table.
QString NavigatorHelpBlock();
// Both adaptations for the current session.
QString PrepareNavigatorPage(const QString &html);
