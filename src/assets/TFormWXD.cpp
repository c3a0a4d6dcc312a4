/*
 * Edits one repair order held in m_order, whose data sits in row 0 of its grid model and is tied
 * to the widgets through m_binder. A number reaches the order through the number box: showNumber
 * and tbADDClick put a number there and call Edit_IDExit, which closes the open order and loads
 * the new one, and showOrder then paints the widgets and dates. Before the order is compared,
 * saved or handed to a sub-list, m_binder->flush() moves the widget contents into the model, and
 * refresh() moves the model back into the widgets. m_showing mutes the repair-unit combo handler
 * while showOrder paints. Printing first saves silently, then fills a report head from the order's
 * row.
 */
#include "assets/TFormWXD.h"

#include "ui_TFormWXD.h"

#include "assets/RowBinder.h"
#include "assets/TFormGDZC_SubList.h"
#include "core/ui/BillNoBoxes.h"
#include "core/print/PrintFormatSetup.h"
#include "core/print/ReportPrinting.h"
#include "core/report/Report.h"
#include "core/report/ReportData.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/PickerKeyFilter.h"

#include <QKeyEvent>

KG_REGISTER_MENU_DIALOG(ZC_WXD, TFormWXD)

namespace {
// Bill type key used for the print format lookup, the Ctrl+P format setup and the prior/next
// number search.
const QString kBillType = QStringLiteral("WXD");

// The order as its print template reads it: dates without their time, the
// finished flag also in words.
void fillPrintHead(TableRowSource &head, const GridModel &order)
{
    QStringList fields;
    QVariantList values;
    for (int c = 0; c < order.columnCount(); ++c) {
        const GridColumn &col = order.column(c);
        fields << col.field;
        const QVariant v = order.value(0, c);
        // A null date stays null instead of becoming an invalid date; other values are parsed from
        // their stored form and cut to the date.
        if (col.type == FieldType::Date) values << (v.isNull() ? QVariant() : QVariant(ParseDbDateTime(v).date()));
        else if (col.type == FieldType::Decimal) values << order.displayText(0, c);
        else values << v;
    }
    // Computed field: XLWB equal to "T" gives 是, and any other value, null included, gives 否.
    fields << QStringLiteral("XLWBMC");
    values << (order.value(0, QStringLiteral("XLWB")).toString() == QLatin1String("T") ? QStringLiteral("是")
                                                                                       : QStringLiteral("否"));
    head.setFields(fields);
    head.addRow(values);
}
} // namespace

// No asset and no number, so the constructor starts a new order through tbADDClick.
TFormWXD::TFormWXD(QWidget *owner) : TFormWXD(owner, QString(), QString(), FormDM->MainConnection) {}

std::unique_ptr<TFormWXD> TFormWXD::Create(QWidget *owner, const QString &assetNumber, Db &db)
{
    return std::unique_ptr<TFormWXD>(new TFormWXD(owner, assetNumber, QString(), db));
}

std::unique_ptr<TFormWXD> TFormWXD::Create(QWidget *owner, const QString &assetNumber)
{
    return Create(owner, assetNumber, FormDM->MainConnection);
}

std::unique_ptr<TFormWXD> TFormWXD::CreateByID(QWidget *owner, const QString &orderNumber, Db &db)
{
    return std::unique_ptr<TFormWXD>(new TFormWXD(owner, QString(), orderNumber, db));
}

std::unique_ptr<TFormWXD> TFormWXD::CreateByID(QWidget *owner, const QString &orderNumber)
{
    return CreateByID(owner, orderNumber, FormDM->MainConnection);
}

TFormWXD::TFormWXD(QWidget *owner, const QString &assetNumber, const QString &orderNumber, Db &db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormWXD>()), m_db(db), m_order(db)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormWXD"));
    // Both pickers start at the session's work date; showOrder later puts a stored order's own
    // dates in their place.
    ui->DateTimePicker_RQ->setDate(Session().WorkDate);
    ui->DateTimePicker_WBRQ->setDate(Session().WorkDate);
    // RunGuarded's result is not checked, so the dialog is built even when these lists could not
    // be read and the combos stay empty.
    RunGuarded(this, [this] {
        const QStringList people = RepairOrderPeople(m_db);
        ui->DBComboBox_SXR->addItems(people);
        ui->DBComboBox_PZR->addItems(people);
        for (const DbRow &r : RepairUnits(m_db))
            ui->DBLookupComboboxEh_WXDW->addItem(r.text(QStringLiteral("BM")) + QStringLiteral("  ") + r.text(QStringLiteral("MC")),
                                                 r.text(QStringLiteral("BM")));
    });
    // At this point m_format still holds its defaults, which are passed as the lookup's starting
    // values.
    GetPrintFormat();

    GridModel &model = m_order.model();
    m_binder = new RowBinder(&model, this);
    m_binder->bindShown(ui->DBEdit_ZCBM, QStringLiteral("ZCBM"));
    m_binder->bindShown(ui->DBEdit1, QStringLiteral("ZCMC"));
    m_binder->bindShown(ui->DBEdit2, QStringLiteral("SYBMMC"));
    m_binder->bindComboText(ui->DBComboBox_SXR, QStringLiteral("SXR"));
    m_binder->bindComboText(ui->DBComboBox_PZR, QStringLiteral("PZWXR"));
    m_binder->bindComboKey(ui->DBLookupComboboxEh_WXDW, QStringLiteral("WXDWBM"));
    m_binder->bindShown(ui->DBEdit3, QStringLiteral("WXDWMC"));
    m_binder->bindLine(ui->DBEdit_WXFY, QStringLiteral("WXFY"));
    m_binder->bindMemo(ui->DBMemo1, QStringLiteral("GZXX"));
    m_binder->bindMemo(ui->DBMemo2, QStringLiteral("GZYY"));
    m_binder->bindMemo(ui->DBMemo3, QStringLiteral("WXQK"));
    m_binder->bindCheck(ui->DBCheckBox1, QStringLiteral("XLWB"));
    // The order always lives in row 0 of its model.
    m_binder->setRow(0);
    // As wide as the stored numbers, which may be longer than sixteen.
    const int idWidth = model.column(model.columnIndex(QStringLiteral("ID"))).size;
    // A size of zero or less means the width is unknown, so the box keeps its default limit.
    if (idWidth > 0) ui->Edit_ID->setMaxLength(idWidth);
    const int assetWidth = model.column(model.columnIndex(QStringLiteral("ZCBM"))).size;
    if (assetWidth > 0) ui->DBEdit_ZCBM->setMaxLength(assetWidth);

    connect(ui->DBLookupComboboxEh_WXDW, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Painting a loaded order changes the combo index, and without m_showing that change would
        // be written back as a user edit.
        if (m_showing || !m_order.isOpen()) return;
        const QString code = ui->DBLookupComboboxEh_WXDW->itemData(index).toString();
        const QString text = ui->DBLookupComboboxEh_WXDW->itemText(index);
        m_order.setRepairUnit(code, text.mid(code.size()).trimmed());
    });
    connect(ui->DBCheckBox1, &QCheckBox::toggled, this, &TFormWXD::showFinished);
    connect(ui->DBEdit_ZCBM, &QLineEdit::editingFinished, this, &TFormWXD::assetTyped);
    // textEdited fires only for user typing and not for setText, so m_numberChanged marks real
    // edits; showNumber sets the flag itself.
    connect(ui->Edit_ID, &QLineEdit::textEdited, this, &TFormWXD::numberEdited);
    connect(ui->Edit_ID, &QLineEdit::editingFinished, this, &TFormWXD::Edit_IDExit);
    connect(ui->tbSave, &QToolButton::clicked, this, [this] { Save(0); });
    connect(ui->tbADD, &QToolButton::clicked, this, &TFormWXD::tbADDClick);
    connect(ui->tbDelete, &QToolButton::clicked, this, &TFormWXD::tbDeleteClick);
    connect(ui->tbPrint, &QToolButton::clicked, this, &TFormWXD::tbPrintClick);
    connect(ui->tbHotKey, &QToolButton::clicked, this, &TFormWXD::tbHotKeyClick);
    // reject() goes through the overridden done(), so Exit also asks about unsaved entries.
    connect(ui->tbExit, &QToolButton::clicked, this, &QDialog::reject);
    const auto openList = [this](bool parts) {
        if (!m_order.isOpen()) return;
        // Widgets are flushed before the asset is read, so the sub-list opens for the asset the
        // order holds now.
        m_binder->flush();
        const QString asset = m_order.text(QStringLiteral("ZCBM"));
        if (parts) {
            TFormGDZC_AddBJ form(this, asset, m_db);
            form.exec();
        } else {
            TFormGDZC_AddJL form(this, asset, m_db);
            form.exec();
        }
    };
    connect(ui->BitBtn_BJ, &QPushButton::clicked, this, [openList] { openList(true); });
    connect(ui->BitBtn_LSJL, &QPushButton::clicked, this, [openList] { openList(false); });
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });

    // A stored number is loaded through the same path as a typed one; otherwise a new number is
    // drawn.
    if (!orderNumber.isEmpty()) showNumber(orderNumber);
    else tbADDClick();
    // The register's asset, quietly left out when it cannot be sent.
    if (!assetNumber.isEmpty() && m_order.isOpen())
        RunGuarded(this, [&] { m_order.setAsset(assetNumber); });
    // Runs after setAsset so the widgets also show the asset that was just set.
    showOrder();
    ui->DBComboBox_SXR->setFocus();
}

TFormWXD::~TFormWXD() = default;

void TFormWXD::GetPrintFormat()
{
    // The current choice goes in as the defaults, and the result replaces m_format as a whole.
    RunGuarded(this, [this] { m_format = GetBillPrintFormat(kBillType, m_format.fileName, m_format.preview); });
}

void TFormWXD::showOrder()
{
    m_showing = true;
    m_binder->refresh();
    // A new or closed order resets only the finish date to the work date; the send date keeps the
    // picker's current value.
    if (m_order.isOpen() && !m_order.isNewBill()) {
        const QDateTime sent = ParseDbDateTime(m_order.model().value(0, QStringLiteral("RQ")));
        if (sent.isValid()) ui->DateTimePicker_RQ->setDate(sent.date());
        const QDateTime finished = ParseDbDateTime(m_order.model().value(0, QStringLiteral("WBRQ")));
        // A stored finish date is shown only while the order counts as finished.
        if (m_order.isFinished() && finished.isValid()) ui->DateTimePicker_WBRQ->setDate(finished.date());
    } else {
        ui->DateTimePicker_WBRQ->setDate(Session().WorkDate);
    }
    m_showing = false;
    // Called directly because toggled is not emitted when the checkbox state did not change, and
    // the finish date's visibility must still match it.
    showFinished();
}

void TFormWXD::showFinished()
{
    const bool finished = ui->DBCheckBox1->isChecked();
    ui->lb_rq->setVisible(finished);
    ui->DateTimePicker_WBRQ->setVisible(finished);
}

bool TFormWXD::isEdited() const { return m_order.isEdited(); }

void TFormWXD::numberEdited() { m_numberChanged = true; }

void TFormWXD::Edit_IDExit()
{
    // Leaving the box without typing does nothing; the flag is cleared so the next exit does not
    // reload.
    if (!m_numberChanged) return;
    m_numberChanged = false;
    const QString number = ui->Edit_ID->text().trimmed();
    // Leaving the box with the open order's own number keeps that order and its entries.
    if (m_order.isOpen() && number == m_order.number()) return;
    // Another number closes the order: what was entered goes only with the
    // user's consent, asked as closing the window asks; else it stays shown.
    m_binder->flush();
    // Answering No puts the open order's number back into the box.
    if (isEdited() && !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"))) {
        ui->Edit_ID->setText(m_order.number());
        return;
    }
    // The order is closed even for an empty box, which leaves the window with no order open.
    m_order.close();
    if (!number.isEmpty()) RunGuarded(this, [&] { m_order.load(number); });
    m_binder->setRow(0);
    showOrder();
}

void TFormWXD::showNumber(const QString &number)
{
    // Sets the flag by hand, since setText does not emit textEdited.
    ui->Edit_ID->setText(number);
    m_numberChanged = true;
    Edit_IDExit();
}

void TFormWXD::tbADDClick()
{
    QString number;
    // The number is drawn before anything is closed, so a failure leaves the current order as it
    // was.
    if (!RunGuarded(this, [&] { number = m_order.newNumber(); })) return;
    // What was entered goes only with the user's consent to drop it; the
    // window stays open, so closing's question would mislead.
    if (m_order.isOpen()) {
        m_binder->flush();
        if (isEdited() && !AskYesNo(QStringLiteral("数据还没有保存，您确信要放弃吗？"))) return;
        m_order.close();
    }
    showNumber(number);
}

void TFormWXD::assetTyped()
{
    // Without an open order, or with the same asset as before, typing changes nothing.
    if (!m_order.isOpen()) return;
    const QString typed = ui->DBEdit_ZCBM->text().trimmed();
    if (typed == m_order.text(QStringLiteral("ZCBM"))) return;
    // Empty stays the result when the guarded call fails, so no message is shown in that case.
    RepairOrder::AssetCheck check = RepairOrder::AssetCheck::Empty;
    RunGuarded(this, [&] { check = m_order.setAsset(typed); });
    // Only a missing asset or one under repair is refused. refresh() restores the order's asset in
    // the model view, and then the typed text is put back, selected, for correction.
    if (check == RepairOrder::AssetCheck::NotFound || check == RepairOrder::AssetCheck::UnderRepair) {
        m_binder->refresh();
        MsgBox(this, RepairOrder::AssetCheckText(check), QStringLiteral("提示："), MsgIcon::None);
        ui->DBEdit_ZCBM->setFocus();
        ui->DBEdit_ZCBM->setText(typed);
        ui->DBEdit_ZCBM->selectAll();
        return;
    }
    m_binder->refresh();
}

bool TFormWXD::VerifyValue()
{
    const QString missing = m_order.missingField();
    if (missing.isEmpty()) return true;
    MsgBox(this, RepairOrder::MissingText(missing), QStringLiteral("提示："), MsgIcon::Warning);
    // ZCBM sends the focus to the asset box; any other missing field sends it to the repair-unit
    // combo.
    if (missing == QLatin1String("ZCBM")) ui->DBEdit_ZCBM->setFocus();
    else ui->DBLookupComboboxEh_WXDW->setFocus();
    return false;
}

bool TFormWXD::Save(int silent)
{
    if (!m_order.isOpen()) return false;
    m_binder->flush();
    // A typed asset that was not taken is not saved as the order's asset.
    if (ui->DBEdit_ZCBM->text().trimmed() != m_order.text(QStringLiteral("ZCBM"))) m_binder->refresh();
    if (!VerifyValue()) return false;
    RepairOrder::SaveResult result;
    // A failed guarded call returns false without a further message here; a save that runs but
    // fails shows its error below.
    if (!RunGuarded(this, [&] { result = m_order.save(ui->DateTimePicker_RQ->date(), ui->DateTimePicker_WBRQ->date()); }))
        return false;
    if (!result.ok()) {
        MsgBox(this, QStringLiteral("保存失败！原因：") + result.error, QStringLiteral("提示："), MsgIcon::Warning);
        return false;
    }
    ui->Edit_ID->setText(m_order.number());
    if (silent == 0) MsgBox(this, QStringLiteral("保存成功！"));
    ShowBillNoChanged(result.number, this);
    return true;
}

void TFormWXD::tbDeleteClick()
{
    if (!m_order.isOpen()) return;
    // remove() returns an error text, and an empty text means success.
    if (!AskYesNo(QStringLiteral("您确信要删除该维修单吗?"))) return;
    const QString error = m_order.remove();
    if (!error.isEmpty()) {
        MsgBox(this, QStringLiteral("删除失败！原因：") + error, QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    ui->Edit_ID->clear();
    showOrder();
    MsgBox(this, QStringLiteral("删除成功！"));
}

void TFormWXD::tbPrintClick()
{
    // Save(1) saves without its success message; when the save fails, nothing is printed.
    if (!m_order.isOpen() || !Save(1)) return;
    RunGuarded(this, [this] {
        // The format is read again at print time, with the current choice as defaults.
        const PrintFormat format = GetBillPrintFormat(kBillType, m_format.fileName, m_format.preview);
        if (format.fileName.isEmpty()) {
            MsgBox(this, QStringLiteral("没有找到[维修单]的打印格式！"), QStringLiteral("提示："), MsgIcon::Warning);
            return;
        }
        Report report;
        QString error;
        if (!report.load(format.fileName, &error)) {
            ErrorBox(this, QStringLiteral("打印失败！"), error);
            return;
        }
        TableRowSource head;
        fillPrintHead(head, m_order.model());
        // The line source has only an ID column and no rows are added to it.
        TableRowSource lines(QStringList{QStringLiteral("ID")});
        report.setLines(&lines);
        UsePrintValues(report, &head, &lines, m_order.text(QStringLiteral("WXFY")), QStringLiteral("维修单"));
        // The completion message is shown only for a direct print, not for a preview.
        if (PrintPrepared(report.prepare(), format, this) && !format.preview)
            MsgBox(this, QStringLiteral("打印完成！"));
    });
}

void TFormWXD::tbHotKeyClick()
{
    MsgBox(this, QStringLiteral("热键：[Ctrl+P=>单据格式][Ctrl+上箭头=>上一单号][Ctrl+下箭头=>下一单号]"),
           QStringLiteral("热键提示："));
}

bool TFormWXD::handleKey(QWidget *focus, QKeyEvent *e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Ctrl+Up asks for the prior number and Ctrl+Down for the next, both relative to the box's
    // text; when the same number comes back, nothing is loaded. The key is consumed either way.
    if (ctrl && (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up)) {
        QString number;
        const QString direction = e->key() == Qt::Key_Up ? QStringLiteral("prior") : QStringLiteral("next");
        if (RunGuarded(this, [&] { number = GetNearBillNo(m_db, kBillType, ui->Edit_ID->text(), direction); })
            && number != ui->Edit_ID->text())
            showNumber(number);
        return true;
    }
    if (ctrl && e->key() == Qt::Key_P) {
        SetupPrintFormat(QStringLiteral("DJ"), kBillType, this);
        // The format is reread so that the setup's new choice is used.
        GetPrintFormat();
        return true;
    }
    auto *memo = qobject_cast<QPlainTextEdit *>(focus);
    if (memo && IsEnterKey(e)) {
        // Ctrl+Enter starts a new line; Enter moves on.
        if (ctrl) memo->insertPlainText(QStringLiteral("\n"));
        else focusNextChild();
        return true;
    }
    // Any other key goes to the shared Enter-to-Tab handling, whose result says whether the key
    // was consumed.
    return EnterToTab(this, focus, e->key(), 0, e->modifiers());
}

void TFormWXD::done(int result)
{
    // Flushed first so entries still sitting in widgets count as edits.
    m_binder->flush();
    // Only entries are asked about: a new order nothing was entered into
    // closes on Esc at once, as every dialog does.
    if (isEdited() && !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"))) return;
    QDialog::done(result);
}
