/*
 * Edits the register's current row in a modal dialog. A RowBinder ties each field widget to a
 * column of the register's grid model, and the lookup combos are filled from that model's lookup
 * lists; the entry date and the photo are handled by hand. The row itself is owned by the
 * TFormGDZC grid, so showRow must follow every move or insert to rebind the widgets and reload the
 * date and photo. Each action first flushes the binder so that pending widget edits reach the
 * model before the row changes, a row is inserted, or the dialog closes.
 */
#include "assets/TFormGDZC_Input.h"

#include "ui_TFormGDZC_Input.h"

#include "assets/AssetRegister.h"
#include "assets/RowBinder.h"
#include "assets/TFormGDZC.h"
#include "core/db/Db.h"
#include "core/grid/GridView.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MsgBox.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/PickerKeyFilter.h"

#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>

namespace {
// Fills the combo from the lookup pairs of column nameField, showing each pair's second and
// keeping its first as item data. If the column is missing, the combo is left untouched, including
// its old items. The index is then set to -1, so nothing looks chosen until the binder sets the
// row's key.
void fillLookup(QComboBox *combo, const GridModel &model, const QString &nameField)
{
    const int column = model.columnIndex(nameField);
    if (column < 0) return;
    combo->clear();
    for (const auto &item : model.column(column).lookup) combo->addItem(item.second, item.first);
    combo->setCurrentIndex(-1);
}
} // namespace

TFormGDZC_Input::TFormGDZC_Input(TFormGDZC *assets)
    : QDialog(assets), ui(std::make_unique<Ui::TFormGDZC_Input>()), m_form(assets), m_assets(assets->assets())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormGDZC_Input"));
    GridModel &model = m_assets.model();
    // With auto-default off, Enter in a field is not taken as a click on the focused button;
    // handleKey decides what Enter does.
    for (QPushButton *b : findChildren<QPushButton *>()) b->setAutoDefault(false);
    MarkNoEnterToTab(ui->DBMemo1);

    fillLookup(ui->DBLookupComboBox_ZJFS, model, AssetRegister::NameColumnOf(QStringLiteral("ZJFS")));
    fillLookup(ui->DBLookupComboBox_SYZT, model, AssetRegister::NameColumnOf(QStringLiteral("SYZT")));
    fillLookup(ui->DBLookupComboBox_JLDW, model, AssetRegister::NameColumnOf(QStringLiteral("JLDW")));
    fillLookup(ui->DBLookupComboBox_SYBM, model, AssetRegister::NameColumnOf(QStringLiteral("SYBM")));
    // CFWZ is bound by its text below, unlike the lookup combos that are bound by key, so its
    // items are plain names with no data.
    RunGuarded(this, [this] { ui->DBComboBox_CFWZ->addItems(m_assets.locationNames()); });

    m_binder = new RowBinder(&model, this);
    m_binder->bindLine(ui->DBEdit1, QStringLiteral("BM"));
    m_binder->bindLine(ui->DBEdit2, QStringLiteral("MC"));
    m_binder->bindLine(ui->DBEdit3, QStringLiteral("XHGG"));
    m_binder->bindLine(ui->DBEdit4, QStringLiteral("SCCJ"));
    m_binder->bindComboText(ui->DBComboBox_CFWZ, QStringLiteral("CFWZ"));
    m_binder->bindComboKey(ui->DBLookupComboBox_ZJFS, QStringLiteral("ZJFS"));
    m_binder->bindComboKey(ui->DBLookupComboBox_SYZT, QStringLiteral("SYZT"));
    m_binder->bindComboKey(ui->DBLookupComboBox_JLDW, QStringLiteral("JLDW"));
    m_binder->bindComboKey(ui->DBLookupComboBox_SYBM, QStringLiteral("SYBM"));
    m_binder->bindLine(ui->DBEdit7, QStringLiteral("SYNX"));
    m_binder->bindLine(ui->DBEdit8, QStringLiteral("SL"));
    m_binder->bindLine(ui->DBEdit9, QStringLiteral("YZ"));
    m_binder->bindLine(ui->DBEdit10, QStringLiteral("SYR"));
    m_binder->bindLine(ui->DBEdit_BXQX, QStringLiteral("BXQX"));
    m_binder->bindCheck(ui->DBCheckBox_ZX, QStringLiteral("ZX"));
    ui->DBCheckBox_ZX->setEnabled(false); // set and cleared by the repair orders
    m_binder->bindMemo(ui->DBMemo1, QStringLiteral("BZ"));

    // RZRQ is written here rather than through the binder. m_showing blocks the echo while showRow
    // sets the date, which would otherwise write today's date into a row that has none. The signal
    // is also skipped when there is no row (-1).
    connect(ui->DateTimePicker_RZRQ, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (m_showing || row() < 0) return;
        const GridModel &m = m_assets.model();
        m_assets.model().setData(m.index(row(), m.columnIndex(QStringLiteral("RZRQ"))), date, Qt::EditRole);
    });
    // First and Last use ±1000000000 and rely on the clamp in moveBy. For example, at row 5 of 20,
    // -1000000000 lands on row 0 and +1000000000 on row 19.
    const auto navigate = [this](QToolButton *b, int delta) {
        connect(b, &QToolButton::clicked, this, [this, delta] { moveBy(delta); });
    };
    navigate(ui->nbFirst, -1000000000);
    navigate(ui->nbPrior, -1);
    navigate(ui->nbNext, 1);
    navigate(ui->nbLast, 1000000000);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFormGDZC_Input::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &TFormGDZC_Input::BitBtn3Click);
    connect(ui->BitBtn4, &QPushButton::clicked, this, &TFormGDZC_Input::BitBtn4Click);
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });
    // Shows the current row before the first edit; with no row, the binder is given -1.
    showRow();
    ui->DBEdit2->setFocus();
}

TFormGDZC_Input::~TFormGDZC_Input() = default;

// The row is not stored here but read from the register window each time, so it always matches
// that window's current row.
int TFormGDZC_Input::row() const { return m_form->currentRow(); }

void TFormGDZC_Input::showRow()
{
    m_binder->setRow(row());
    m_showing = true;
    const GridModel &m = m_assets.model();
    // A row with an empty BM (such as a freshly inserted one), or with a date that does not parse,
    // shows today's date instead.
    const QDateTime stored = ParseDbDateTime(m.value(row(), QStringLiteral("RZRQ")));
    const bool numbered = !m.value(row(), QStringLiteral("BM")).toString().isEmpty();
    ui->DateTimePicker_RZRQ->setDate(numbered && stored.isValid() ? stored.date() : QDate::currentDate());
    m_showing = false;
    // The photo of the row shown, also after moving to another row.
    QByteArray jpeg;
    // jpeg stays empty if the read throws, and an empty array shows as no picture.
    RunGuarded(this, [&] { jpeg = m_assets.photo(row()); });
    showPicture(jpeg);
}

void TFormGDZC_Input::showPicture(const QByteArray &jpeg)
{
    QImage image;
    // Empty data and bytes that do not decode as JPEG both leave image null and end in the 无图片
    // text.
    if (!jpeg.isEmpty()) image.loadFromData(jpeg, "JPG");
    if (image.isNull()) {
        ui->Image1->setPixmap(QPixmap());
        ui->Image1->setText(QStringLiteral("无图片"));
        return;
    }
    // Scaled to fit 4 pixels inside the label, keeping the aspect ratio; for example, a 200x150
    // label gives a 196x146 box.
    ui->Image1->setPixmap(QPixmap::fromImage(image).scaled(ui->Image1->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation));
}

void TFormGDZC_Input::moveBy(int delta)
{
    // Flushed so that edits reach the old row before the grid's current row moves.
    m_binder->flush();
    GridView *grid = m_form->grid();
    const int rows = grid->model()->rowCount();
    if (rows == 0) return;
    const QModelIndex cur = grid->currentIndex();
    // An invalid current index counts as row 0 and column 0. With 10 rows and the current row at
    // 3, delta 1 gives 4; at row 0, delta -1 stays at 0.
    const int to = std::clamp((cur.isValid() ? cur.row() : 0) + delta, 0, rows - 1);
    grid->setCurrentIndex(grid->model()->index(to, cur.isValid() ? cur.column() : 0));
    showRow();
}

void TFormGDZC_Input::BitBtn1Click()
{
    m_binder->flush();
    // "%" means no single category is chosen, and a new asset needs one.
    if (m_form->assetCategory() == QLatin1String("%")) {
        MsgBox(this, QStringLiteral("请先选择[固定资产类别]！"), QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    int added = -1;
    // added stays -1 if insertRow throws; any negative result leaves the form on its old row.
    RunGuarded(this, [&] { added = m_form->insertRow(); });
    if (added < 0) return;
    showRow();
    ui->DBEdit1->setFocus();
}

void TFormGDZC_Input::BitBtn3Click()
{
    m_binder->flush();
    if (row() < 0) return;
    FileDialogRequest request;
    request.title = QStringLiteral("装入图片");
    request.defaultSuffix = QStringLiteral("JPG");
    request.filter = QStringLiteral("JPG图片 (*.JPG *.jpg *.jpeg)");
    const QString path = AskOpenFileName(this, request);
    if (path.isEmpty()) return;
    QFile file(path);
    QByteArray jpeg;
    // A file that cannot be opened leaves jpeg empty and gets the same not-JPG message as
    // undecodable data.
    if (file.open(QIODevice::ReadOnly)) jpeg = file.readAll();
    QImage image;
    if (jpeg.isEmpty() || !image.loadFromData(jpeg, "JPG")) {
        MsgBox(this, QStringLiteral("装入图片失败！原因：") + path + QStringLiteral("不是JPG图片。"),
               QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    // The file's own JPEG data is stored, as it was chosen.
    m_assets.setPhoto(row(), jpeg);
    showPicture(jpeg);
}

void TFormGDZC_Input::BitBtn4Click()
{
    m_binder->flush();
    if (row() < 0) return;
    // The photo is set to empty bytes, which showPicture shows as 无图片.
    m_assets.setPhoto(row(), QByteArray());
    showPicture(QByteArray());
}

bool TFormGDZC_Input::handleKey(QWidget *focus, QKeyEvent *e)
{
    if (focus == ui->DBMemo1 && IsEnterKey(e)) {
        // Ctrl+Enter starts a new line; Enter moves on.
        if (e->modifiers() & Qt::ControlModifier) {
            ui->DBMemo1->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        focusNextChild();
        return true;
    }
    // Every other key, and Enter outside the memo, goes to EnterToTab, whose result is returned as
    // whether the key was handled.
    return EnterToTab(this, focus, e->key(), 0, e->modifiers());
}

void TFormGDZC_Input::done(int result)
{
    // accept, reject and the window's close all end here, so the last edit reaches the model
    // before the dialog goes.
    m_binder->flush();
    QDialog::done(result);
}
