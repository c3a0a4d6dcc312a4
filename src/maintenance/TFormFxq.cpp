/*
 * Mini analyser child window: an editable statement box above a read-only output box in a
 * fixed-width font. tbJSClick passes the trimmed statement and IsAdmin() to RunAnalyser. It
 * appends any output after a blank line and shows any message in a box. Open and Save work on text
 * files, and m_fileName remembers the file so later saves do not ask. A plain Enter in either box
 * runs the text rather than breaking the line; Shift+Enter still breaks it.
 */
#include "maintenance/TFormFxq.h"

#include "core/files/Paths.h"
#include "core/files/TextCodec.h"
#include "core/session/DataModule.h"
#include "core/session/Rights.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/ToolButtons.h"
#include "maintenance/SqlAnalyser.h"

#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

TFormFxq *FormFxq = nullptr;

KG_REGISTER_MENU_CHILD(FZ_FXQ, TFormFxq, FormFxq)

TFormFxq::TFormFxq(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormFxq"));
    setWindowTitle(QStringLiteral("迷你分析器"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);
    connect(AddToolButton(this, bar, QStringLiteral("tbJS"), QStringLiteral("执行[&R]")), &QToolButton::clicked, this,
            &TFormFxq::tbJSClick);
    connect(AddToolButton(this, bar, QStringLiteral("tbOpen"), QStringLiteral("打开[&O]")), &QToolButton::clicked, this,
            &TFormFxq::tbOpenClick);
    connect(AddToolButton(this, bar, QStringLiteral("tbSave"), QStringLiteral("保存[&S]")), &QToolButton::clicked, this,
            &TFormFxq::tbSaveClick);
    connect(AddToolButton(this, bar, QStringLiteral("tbDelete"), QStringLiteral("删除[&D]")), &QToolButton::clicked, this,
            &TFormFxq::tbDeleteClick);
    connect(AddToolButton(this, bar, QStringLiteral("tbExit"), QStringLiteral("退出[&E]")), &QToolButton::clicked, this,
            &QWidget::close);
    bar->addStretch();

    auto *split = new QSplitter(Qt::Vertical, this);
    layout->addWidget(split, 1);
    // A fixed-width font keeps the DisplayWidth-padded columns of the output lined up.
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_memo1 = new QPlainTextEdit(split);
    m_memo1->setObjectName(QStringLiteral("Memo1"));
    m_memo2 = new QPlainTextEdit(split);
    m_memo2->setObjectName(QStringLiteral("Memo2"));
    m_memo2->setReadOnly(true);
    m_memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    for (QPlainTextEdit *m : {m_memo1, m_memo2}) {
        m->setFont(mono);
        // The filter sees keys before the edits do, so Enter and Esc never reach them.
        m->installEventFilter(this);
    }
    split->setStretchFactor(0, 1);
    // The output box gets three parts of extra height to the statement box's one.
    split->setStretchFactor(1, 3);
}

bool TFormFxq::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Modified keys pass through, so Shift+Enter still inserts a line break.
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                tbJSClick();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                close();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormFxq::keyPressEvent(QKeyEvent *e)
{
    // Handles keys that reach the window itself rather than a box. There is no modifier check
    // here.
    if (e->key() == Qt::Key_Escape) close();
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) tbJSClick();
    else QWidget::keyPressEvent(e);
}

void TFormFxq::tbJSClick()
{
    // Blank or whitespace-only text does nothing.
    const QString text = m_memo1->toPlainText().trimmed();
    if (text.isEmpty()) return;
    const AnalyserOutcome outcome = RunAnalyser(FormDM->MainConnection, text, IsAdmin());
    if (!outcome.output.isEmpty()) {
        QString all = m_memo2->toPlainText();
        // One blank line separates each result from the previous one.
        if (!all.isEmpty()) all += QStringLiteral("\n\n");
        m_memo2->setPlainText(all + outcome.output);
        m_memo2->moveCursor(QTextCursor::End);
    }
    if (!outcome.message.isEmpty()) {
        // The icon follows the message: only the command route's success starts with 操作成功, and
        // every other message gets a warning.
        const bool fine = outcome.message.startsWith(QStringLiteral("操作成功"));
        MsgBox(this, outcome.message, QStringLiteral("提示："), fine ? MsgIcon::Information : MsgIcon::Warning, MB_OK);
    }
}

void TFormFxq::tbDeleteClick()
{
    // Clears the statement box when it has focus, and otherwise the output box.
    if (m_memo1->hasFocus()) m_memo1->clear();
    else m_memo2->clear();
}

namespace {
FileDialogRequest textFileRequest(const QString &title, bool save)
{
    FileDialogRequest r;
    r.save = save;
    r.title = title;
    r.folder = ProgramDir();
    r.defaultSuffix = QStringLiteral("txt");
    r.filter = QStringLiteral("文本文件 (*.txt)");
    return r;
}
} // namespace

void TFormFxq::tbOpenClick()
{
    const QString name = AskOpenFileName(this, textFileRequest(QStringLiteral("打开"), false));
    if (name.isEmpty()) return;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        ErrorBox(this, QStringLiteral("打开文件失败！"), f.errorString());
        return;
    }
    // Bytes are decoded as UTF-8 or GBK, whichever DecodeUtf8OrGbk settles on.
    m_memo1->setPlainText(DecodeUtf8OrGbk(f.readAll()));
    // Remembered so Save writes back here without asking.
    m_fileName = name;
}

void TFormFxq::tbSaveClick()
{
    // Asks for a name only once. A cancelled dialog leaves m_fileName empty and saves nothing.
    if (m_fileName.isEmpty()) {
        m_fileName = AskSaveFileName(this, textFileRequest(QStringLiteral("保存为"), true));
        if (m_fileName.isEmpty()) return;
    }
    QFile f(m_fileName);
    // Always written as UTF-8, so a GBK file opened here is saved back as UTF-8.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(m_memo1->toPlainText().toUtf8()) < 0) {
        ErrorBox(this, QStringLiteral("保存文件失败！"), f.errorString());
    }
}
