/*
 * Edits one ReportTemplate, which is the single source of truth, and rebuilds the graphics scene
 * from it after every structural change. Selection is kept as band and object indices (m_band,
 * m_object) rather than item pointers, so it can be restored after a rebuild. Property editors are
 * filled from the template while m_loading is set, so their change signals do not write back. Each
 * user edit rereads one tab's editors into the template and ends in setModified, which marks the
 * title and restarts a single-shot timer so the sample-data preview renders once after a burst of
 * edits. Files are read and written through ReportTemplate's load and save.
 */
#include "core/reportui/ReportDesigner.h"

#include "ui_ReportDesigner.h"

#include "core/ui/MsgBox.h"
#include "core/report/Report.h"
#include "core/reportui/ReportDesignerItems.h"
#include "core/report/ReportFonts.h"
#include "core/reportui/ReportPreview.h"
#include "core/report/ReportSampleData.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>

namespace {

// Fallback resolution for the live preview, used by refreshPreview when the page width is not
// positive or the preview pane is 50 pixels wide or less.
constexpr double kPreviewDotsPerMm = 2.0;
// Each edit restarts the single-shot timer, so the preview renders only once edits have paused for
// this long.
constexpr int kPreviewDelayMs = 300;

// Indexed by the new-band combo's current index. The constructor clamps that index to 0..5, so it
// always lands on one of these six entries.
const ReportBandKind kBandKinds[] = {ReportBandKind::ReportTitle, ReportBandKind::PageHeader,
                                     ReportBandKind::ColumnHeader, ReportBandKind::MasterData,
                                     ReportBandKind::PageFooter, ReportBandKind::ReportSummary};

// Caption shown in the object tab's kind label. A kind the switch does not list gets an empty
// string.
QString kindCaption(ReportObjectKind kind)
{
    switch (kind) {
    case ReportObjectKind::Text: return QStringLiteral("文本");
    case ReportObjectKind::Line: return QStringLiteral("直线");
    case ReportObjectKind::Frame: return QStringLiteral("方框");
    case ReportObjectKind::Picture: return QStringLiteral("图片");
    case ReportObjectKind::Barcode: return QStringLiteral("条码");
    }
    return {};
}

// Starting geometry in millimetres, relative to the band. A line has zero height, so it is a
// horizontal stroke. Text and barcode objects get placeholder text, so they show something on the
// canvas and in the preview.
ReportObject defaultObject(ReportObjectKind kind)
{
    ReportObject o;
    o.kind = kind;
    switch (kind) {
    case ReportObjectKind::Text:
        o.rect = QRectF(2, 1, 40, 6);
        o.text = QStringLiteral("文本");
        break;
    case ReportObjectKind::Line: o.rect = QRectF(2, 1, 50, 0); break;
    case ReportObjectKind::Frame: o.rect = QRectF(2, 1, 40, 20); break;
    case ReportObjectKind::Picture: o.rect = QRectF(2, 1, 30, 30); break;
    case ReportObjectKind::Barcode:
        o.rect = QRectF(2, 1, 50, 15);
        o.text = QStringLiteral("12345678");
        break;
    }
    return o;
}

} // namespace

TReportDesigner::TReportDesigner(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::TReportDesigner), m_scene(new QGraphicsScene(this))
{
    InitReportFonts();
    ui->setupUi(this);
    ui->canvas->setScene(m_scene);
    ui->canvas->setBackgroundBrush(QColor(160, 160, 160));
    ui->canvas->setRenderHint(QPainter::Antialiasing, true);
    ui->canvas->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Scene units are millimetres. Scaling the view by logical dots per millimetre (25.4 mm to the
    // inch) shows the page at its real size. At 96 dpi, for example, that is about 3.78 pixels per
    // millimetre.
    const double perMm = logicalDpiX() / 25.4;
    ui->canvas->scale(perMm, perMm);
    ui->splitter->setStretchFactor(0, 3);
    ui->splitter->setStretchFactor(1, 1);
    ui->splitter->setStretchFactor(2, 2);
    ui->splitter->setSizes({760, 330, 330});
    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(kPreviewDelayMs);
    connect(&m_previewTimer, &QTimer::timeout, this, &TReportDesigner::refreshPreview);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &TReportDesigner::onSelectionChanged);
    connect(ui->actSave, &QAction::triggered, this, &TReportDesigner::save);
    connect(ui->actPreview, &QAction::triggered, this, &TReportDesigner::openPreview);
    connect(ui->actClose, &QAction::triggered, this, &QWidget::close);
    connect(ui->actAddText, &QAction::triggered, this, [this] { addObject(ReportObjectKind::Text); });
    connect(ui->actAddLine, &QAction::triggered, this, [this] { addObject(ReportObjectKind::Line); });
    connect(ui->actAddFrame, &QAction::triggered, this, [this] { addObject(ReportObjectKind::Frame); });
    connect(ui->actAddPicture, &QAction::triggered, this, [this] { addObject(ReportObjectKind::Picture); });
    connect(ui->actAddBarcode, &QAction::triggered, this, [this] { addObject(ReportObjectKind::Barcode); });
    connect(ui->actDelete, &QAction::triggered, this, &TReportDesigner::deleteSelectedObject);
    // The clamp keeps the lookup inside kBandKinds even when the combo has no current item and
    // reports -1.
    connect(ui->btAddBand, &QPushButton::clicked, this,
            [this] { addBand(kBandKinds[std::clamp(ui->comboNewBand->currentIndex(), 0, 5)]); });
    connect(ui->btDeleteBand, &QPushButton::clicked, this, &TReportDesigner::deleteSelectedBand);
    connect(ui->btBrowseFile, &QToolButton::clicked, this, &TReportDesigner::browsePicture);
    connectEditors();
    // The window opens on an untitled three-band template, so it can be used before any file is
    // opened. The empty name keeps it unmodified.
    newTemplate(QString());
    m_modified = false;
    updateTitle();
}

TReportDesigner::~TReportDesigner()
{
    // The scene's items emit selection changes while they are destroyed;
    // by the time the base class deletes its children this window's own
    // members are gone, so the scene goes first and unheard.
    m_scene->disconnect(this);
    delete m_scene;
    delete ui;
}

QGraphicsView *TReportDesigner::canvas() const { return ui->canvas; }

// The file is loaded into a local template first, so a failed load leaves the current template,
// file name and scene as they were.
bool TReportDesigner::openFile(const QString &fileName)
{
    ReportTemplate t;
    QString error;
    if (!t.load(fileName, &error)) {
        ErrorBox(this, QStringLiteral("打开打印格式失败！"), error);
        return false;
    }
    m_template = t;
    m_fileName = fileName;
    m_templateDir = QFileInfo(fileName).absolutePath();
    // Indices into the previous template's bands would be meaningless now, so the selection is
    // dropped.
    m_band = m_object = -1;
    rebuildScene();
    loadPageProps();
    m_modified = false;
    updateTitle();
    refreshPreview();
    return true;
}

void TReportDesigner::newTemplate(const QString &fileName)
{
    ReportTemplate t;
    // Band heights are in millimetres, like all object geometry.
    t.bands << ReportBand {ReportBandKind::PageHeader, 20, 1, {}} << ReportBand {ReportBandKind::MasterData, 8, 1, {}}
            << ReportBand {ReportBandKind::PageFooter, 10, 1, {}};
    m_template = t;
    m_fileName = fileName;
    // Picture files are looked up and stored relative to this directory. It stays empty until the
    // template has a file name.
    m_templateDir = fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
    m_band = m_object = -1;
    rebuildScene();
    loadPageProps();
    // A template created for a named file that does not exist yet counts as unsaved. Closing the
    // window then asks to save it.
    m_modified = !fileName.isEmpty();
    updateTitle();
    refreshPreview();
}

// A file dialog is shown only when there is no name yet; cancelling it returns false and changes
// nothing. Once a name is chosen it is kept even if writing then fails.
bool TReportDesigner::save()
{
    if (m_fileName.isEmpty()) {
        const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("保存打印格式"), QString(),
                                                          QStringLiteral("打印格式文件 (*.%1)").arg(kReportTemplateExt));
        if (name.isEmpty())
            return false;
        m_fileName = name;
        m_templateDir = QFileInfo(name).absolutePath();
    }
    QString error;
    if (!m_template.save(m_fileName, &error)) {
        ErrorBox(this, QStringLiteral("保存失败！"), error);
        return false;
    }
    m_modified = false;
    updateTitle();
    // The status bar message stays for 5000 ms.
    ui->statusBar->showMessage(QStringLiteral("已保存：%1").arg(m_fileName), 5000);
    return true;
}

void TReportDesigner::updateTitle()
{
    const QString name = m_fileName.isEmpty() ? QStringLiteral("新格式") : QFileInfo(m_fileName).fileName();
    setWindowTitle(QStringLiteral("打印格式设计 - %1%2").arg(name, m_modified ? QStringLiteral(" *") : QString()));
}

// Every editing path ends here. Restarting the timer defers the preview instead of rendering on
// each keystroke.
void TReportDesigner::setModified()
{
    m_modified = true;
    updateTitle();
    m_previewTimer.start();
}

// Deletes every item and creates new ones from the template. Bands are stacked in bandOrder's
// order, each preceded by a caption strip of kBandCaptionHeight and followed by a 2 mm gap. With
// caption height h and a first band 20 mm high, the first band sits at y = h and the second at h +
// 20 + 2 + h.
void TReportDesigner::rebuildScene()
{
    // m_loading is set while clear() drops the selection, so onSelectionChanged does not reset
    // m_band and m_object to -1. The previous value is restored, so a rebuild started during a
    // load leaves the flag set.
    const bool wasLoading = m_loading;
    m_loading = true;
    m_scene->clear();
    m_bandItems.clear();
    m_objectItems.clear();
    const double width = m_template.printableSize().width();
    double y = 0;
    for (int bi : m_template.bandOrder()) {
        const ReportBand &band = m_template.bands[bi];
        y += kBandCaptionHeight;
        auto *bandItem = new DesignBandItem(bi, band, width);
        bandItem->setPos(0, y);
        bandItem->setHeightEdited([this](int b, double height) {
            // Rebuilding deletes the band item that calls: wait for its event to end.
            QMetaObject::invokeMethod(
                this,
                [this, b, height] {
                    // The band index is checked again because the band list may have changed
                    // before this queued call runs.
                    if (b < 0 || b >= m_template.bands.size())
                        return;
                    // The new height comes from dragging on the canvas, so the band is also made
                    // the current selection here.
                    m_template.bands[b].height = height;
                    m_band = b;
                    m_object = -1;
                    rebuildScene();
                    setModified();
                },
                Qt::QueuedConnection);
        });
        m_scene->addItem(bandItem);
        m_bandItems << bandItem;
        for (int oi = 0; oi < band.objects.size(); ++oi) {
            auto *item = new DesignObjectItem(bi, oi, band.objects[oi], &m_template, m_templateDir, bandItem);
            // Items report drags and resizes through this signal; the template is updated in
            // onObjectGeometryEdited.
            connect(item, &DesignObjectItem::geometryEdited, this, &TReportDesigner::onObjectGeometryEdited);
            m_objectItems << item;
        }
        y += band.height + 2;
    }
    // The scene rect leaves a margin of 5 mm on each side, 2 mm above the first band and 10 mm
    // below the last.
    m_scene->setSceneRect(QRectF(-5, -2, width + 10, y + 10));
    // The old items are gone, so the selection is restored from the saved indices. A band is
    // selected only when no object is current.
    for (auto *item : m_objectItems)
        if (item->bandIndex() == m_band && item->objectIndex() == m_object)
            item->setSelected(true);
    if (m_object < 0)
        for (auto *b : m_bandItems)
            if (b->bandIndex() == m_band)
                b->setSelected(true);
    m_loading = wasLoading;
    // The selection signals were muted during the rebuild, so the band and object tabs are
    // refilled here explicitly.
    loadBandProps();
    loadObjectProps();
}

// Names are compared case-insensitively and the first match wins. Returns nullptr when no item has
// the name.
DesignObjectItem *TReportDesigner::objectItem(const QString &name) const
{
    for (auto *item : m_objectItems)
        if (item->name().compare(name, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

// clearSelection and setSelected emit selectionChanged, and onSelectionChanged then updates m_band
// and m_object and the property tabs. A band of -1 matches no item, so nothing stays selected.
void TReportDesigner::selectObject(int band, int object)
{
    m_scene->clearSelection();
    for (auto *item : m_objectItems)
        if (item->bandIndex() == band && item->objectIndex() == object)
            item->setSelected(true);
}

void TReportDesigner::selectBand(int band)
{
    m_scene->clearSelection();
    for (auto *b : m_bandItems)
        if (b->bandIndex() == band)
            b->setSelected(true);
}

// A selected object decides both indices and ends the loop. A band item only sets the band and the
// loop goes on looking for an object. With nothing selected both indices are -1, which disables
// the object editors.
void TReportDesigner::onSelectionChanged()
{
    if (m_loading)
        return;
    const auto selected = m_scene->selectedItems();
    m_band = m_object = -1;
    for (auto *g : selected) {
        if (auto *o = dynamic_cast<DesignObjectItem *>(g)) {
            m_band = o->bandIndex();
            m_object = o->objectIndex();
            break;
        }
        if (auto *b = dynamic_cast<DesignBandItem *>(g))
            m_band = b->bandIndex();
    }
    loadBandProps();
    loadObjectProps();
    if (m_object >= 0)
        ui->tabsProps->setCurrentWidget(ui->tabObject);
    else if (m_band >= 0)
        ui->tabsProps->setCurrentWidget(ui->tabBand);
}

void TReportDesigner::onObjectGeometryEdited(DesignObjectItem *)
{
    // Every item is read back: moving several selected items moves them all.
    for (auto *item : m_objectItems) {
        // Item indices address the template directly. They stay valid because every add or delete
        // of a band or object rebuilds the scene.
        ReportObject &o = m_template.bands[item->bandIndex()].objects[item->objectIndex()];
        o.rect = item->objectRect();
    }
    // Reloading the tab shows the new X, Y, W and H. m_loading keeps the spin boxes' change
    // signals from writing the values back.
    loadObjectProps();
    setModified();
}

// Returns a pointer into m_template. It is valid only until the band list or that band's object
// list changes.
ReportObject *TReportDesigner::currentObject()
{
    if (m_band < 0 || m_band >= m_template.bands.size() || m_object < 0 ||
        m_object >= m_template.bands[m_band].objects.size())
        return nullptr;
    return &m_template.bands[m_band].objects[m_object];
}

void TReportDesigner::loadPageProps()
{
    // The guard stops each setValue or setChecked below from calling applyPageProps, and so from
    // rebuilding the scene, while the tab is being filled.
    m_loading = true;
    const ReportTemplate &t = m_template;
    ui->editTitle->setText(t.title);
    int paper = ui->comboPaper->findText(t.paper, Qt::MatchFixedString);
    // A paper name the combo does not list falls back to its first entry.
    ui->comboPaper->setCurrentIndex(paper < 0 ? 0 : paper);
    ui->spinPaperW->setValue(t.customSize.width());
    ui->spinPaperH->setValue(t.customSize.height());
    // Custom width and height can be edited only for the "Custom" paper; applyPageProps applies
    // the same rule when the paper changes.
    const bool custom = ui->comboPaper->currentText() == QLatin1String("Custom");
    ui->spinPaperW->setEnabled(custom);
    ui->spinPaperH->setEnabled(custom);
    ui->checkLandscape->setChecked(t.landscape);
    ui->spinMarginL->setValue(t.margins.left());
    ui->spinMarginT->setValue(t.margins.top());
    ui->spinMarginR->setValue(t.margins.right());
    ui->spinMarginB->setValue(t.margins.bottom());
    ui->spinRowsPerPage->setValue(t.rowsPerPage);
    ui->checkPadRows->setChecked(t.padRows);
    ui->comboDefaultFont->setCurrentFont(QFont(t.fontFamily));
    ui->spinDefaultFontSize->setValue(t.fontSize);
    m_loading = false;
}

void TReportDesigner::loadBandProps()
{
    m_loading = true;
    // With no band selected, height and delete are disabled. The column count can be edited only
    // for a master data band.
    const bool has = m_band >= 0 && m_band < m_template.bands.size();
    ui->spinBandHeight->setEnabled(has);
    ui->btDeleteBand->setEnabled(has);
    if (has) {
        const ReportBand &b = m_template.bands[m_band];
        ui->labelBandKind->setText(ReportBandKindCaption(b.kind));
        // Lines need a height, as a template's check wants.
        ui->spinBandHeight->setMinimum(b.kind == ReportBandKind::MasterData ? 0.5 : 0);
        ui->spinBandHeight->setValue(b.height);
        ui->spinColumns->setValue(b.columns);
        ui->spinColumns->setEnabled(b.kind == ReportBandKind::MasterData);
    } else {
        ui->labelBandKind->setText(QString());
        ui->spinColumns->setEnabled(false);
    }
    m_loading = false;
}

// Editors are enabled by kind. Font, alignment, frame and decimals are for Text only. The text box
// is for Text, Barcode and Picture. Barcode type and "show text" are for Barcode. File, browse and
// aspect are for Picture. Lines and frames keep name, geometry and line width.
void TReportDesigner::loadObjectProps()
{
    m_loading = true;
    const ReportObject *o = currentObject();
    ui->tabObject->widget()->setEnabled(o != nullptr);
    ui->actDelete->setEnabled(o != nullptr);
    if (o) {
        const bool text = o->kind == ReportObjectKind::Text;
        ui->editName->setText(o->name);
        ui->labelKind->setText(kindCaption(o->kind));
        ui->spinX->setValue(o->rect.x());
        ui->spinY->setValue(o->rect.y());
        ui->spinW->setValue(o->rect.width());
        ui->spinH->setValue(o->rect.height());
        ui->editText->setPlainText(o->text);
        ui->editText->setEnabled(text || o->kind == ReportObjectKind::Barcode || o->kind == ReportObjectKind::Picture);
        // An object without its own family shows the template's default family.
        ui->comboFont->setCurrentFont(QFont(o->fontFamily.isEmpty() ? m_template.fontFamily : o->fontFamily));
        ui->spinFontSize->setValue(o->fontSize);
        ui->checkBold->setChecked(o->bold);
        ui->checkItalic->setChecked(o->italic);
        ui->checkWordWrap->setChecked(o->wordWrap);
        // Combo indices equal the enum values; applyObjectProps casts the indices back.
        ui->comboHAlign->setCurrentIndex(int(o->hAlign));
        ui->comboVAlign->setCurrentIndex(int(o->vAlign));
        ui->checkFrameLeft->setChecked(o->frame & FrameLeft);
        ui->checkFrameTop->setChecked(o->frame & FrameTop);
        ui->checkFrameRight->setChecked(o->frame & FrameRight);
        ui->checkFrameBottom->setChecked(o->frame & FrameBottom);
        ui->spinLineWidth->setValue(o->lineWidth);
        ui->spinDecimals->setValue(o->decimals);
        ui->comboBarcode->setCurrentIndex(int(o->barcode));
        ui->checkShowText->setChecked(o->showText);
        ui->checkKeepAspect->setChecked(o->keepAspect);
        ui->editFile->setText(o->file);
        for (QWidget *w : {static_cast<QWidget *>(ui->comboFont), static_cast<QWidget *>(ui->spinFontSize),
                           static_cast<QWidget *>(ui->checkBold), static_cast<QWidget *>(ui->checkItalic),
                           static_cast<QWidget *>(ui->checkWordWrap), static_cast<QWidget *>(ui->comboHAlign),
                           static_cast<QWidget *>(ui->comboVAlign), static_cast<QWidget *>(ui->checkFrameLeft),
                           static_cast<QWidget *>(ui->checkFrameTop), static_cast<QWidget *>(ui->checkFrameRight),
                           static_cast<QWidget *>(ui->checkFrameBottom), static_cast<QWidget *>(ui->spinDecimals)})
            w->setEnabled(text);
        ui->comboBarcode->setEnabled(o->kind == ReportObjectKind::Barcode);
        ui->checkShowText->setEnabled(o->kind == ReportObjectKind::Barcode);
        ui->editFile->setEnabled(o->kind == ReportObjectKind::Picture);
        ui->btBrowseFile->setEnabled(o->kind == ReportObjectKind::Picture);
        ui->checkKeepAspect->setEnabled(o->kind == ReportObjectKind::Picture);
    }
    m_loading = false;
}

// Each editor's change signal goes to one apply function per tab, and that function rereads every
// editor on the tab. Each lambda skips the call while a load function is filling the editors.
void TReportDesigner::connectEditors()
{
    auto page = [this] {
        if (!m_loading)
            applyPageProps();
    };
    auto band = [this] {
        if (!m_loading)
            applyBandProps();
    };
    auto object = [this] {
        if (!m_loading)
            applyObjectProps();
    };
    connect(ui->editTitle, &QLineEdit::textEdited, this, page);
    connect(ui->comboPaper, &QComboBox::currentIndexChanged, this, page);
    for (auto *spin : {ui->spinPaperW, ui->spinPaperH, ui->spinMarginL, ui->spinMarginT, ui->spinMarginR,
                       ui->spinMarginB, ui->spinDefaultFontSize})
        connect(spin, &QDoubleSpinBox::valueChanged, this, page);
    connect(ui->spinRowsPerPage, &QSpinBox::valueChanged, this, page);
    connect(ui->checkLandscape, &QCheckBox::toggled, this, page);
    connect(ui->checkPadRows, &QCheckBox::toggled, this, page);
    // Font families change only when chosen: a family the combo does not
    // list (a Windows name) must not be replaced by whatever it shows.
    connect(ui->comboDefaultFont, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        if (m_loading)
            return;
        m_template.fontFamily = font.family();
        applyPageProps();
    });

    connect(ui->spinBandHeight, &QDoubleSpinBox::valueChanged, this, band);
    connect(ui->spinColumns, &QSpinBox::valueChanged, this, band);

    connect(ui->editName, &QLineEdit::textEdited, this, object);
    for (auto *spin : {ui->spinX, ui->spinY, ui->spinW, ui->spinH, ui->spinFontSize, ui->spinLineWidth})
        connect(spin, &QDoubleSpinBox::valueChanged, this, object);
    connect(ui->spinDecimals, &QSpinBox::valueChanged, this, object);
    // textChanged also fires on setPlainText, so the m_loading check in the lambda is what keeps
    // loadObjectProps from writing back.
    connect(ui->editText, &QPlainTextEdit::textChanged, this, object);
    connect(ui->comboFont, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        ReportObject *o = currentObject();
        if (m_loading || !o)
            return;
        // The template's default family stays "default", so a later change
        // of the default reaches every object that never chose its own.
        o->fontFamily = o->fontFamily.isEmpty() && font.family() == m_template.fontFamily ? QString() : font.family();
        applyObjectProps();
    });
    for (auto *check : {ui->checkBold, ui->checkItalic, ui->checkWordWrap, ui->checkFrameLeft, ui->checkFrameTop,
                        ui->checkFrameRight, ui->checkFrameBottom, ui->checkShowText, ui->checkKeepAspect})
        connect(check, &QCheckBox::toggled, this, object);
    for (auto *combo : {ui->comboHAlign, ui->comboVAlign, ui->comboBarcode})
        connect(combo, &QComboBox::currentIndexChanged, this, object);
    connect(ui->editFile, &QLineEdit::textEdited, this, object);
}

// Rereads every page editor into the template, whichever one changed.
void TReportDesigner::applyPageProps()
{
    ReportTemplate &t = m_template;
    t.title = ui->editTitle->text();
    t.paper = ui->comboPaper->currentText();
    const bool custom = t.paper == QLatin1String("Custom");
    ui->spinPaperW->setEnabled(custom);
    ui->spinPaperH->setEnabled(custom);
    // Custom width and height are stored even when another paper is chosen, so switching back to
    // "Custom" restores them.
    t.customSize = QSizeF(ui->spinPaperW->value(), ui->spinPaperH->value());
    t.landscape = ui->checkLandscape->isChecked();
    t.margins = QMarginsF(ui->spinMarginL->value(), ui->spinMarginT->value(), ui->spinMarginR->value(),
                          ui->spinMarginB->value());
    t.rowsPerPage = ui->spinRowsPerPage->value();
    t.padRows = ui->checkPadRows->isChecked();
    t.fontSize = ui->spinDefaultFontSize->value();
    // Printable width sets band widths and the canvas size, so the scene is rebuilt.
    rebuildScene();
    setModified();
}

// The scene is rebuilt because a height change moves every band below this one.
void TReportDesigner::applyBandProps()
{
    if (m_band < 0 || m_band >= m_template.bands.size())
        return;
    ReportBand &b = m_template.bands[m_band];
    b.height = ui->spinBandHeight->value();
    b.columns = ui->spinColumns->value();
    rebuildScene();
    setModified();
}

// Only the edited item is updated, through setObject, instead of rebuilding the scene, so the
// selection stays on it. Font, alignment, frame and decimal settings are written only for Text
// objects.
void TReportDesigner::applyObjectProps()
{
    ReportObject *o = currentObject();
    if (!o)
        return;
    o->name = ui->editName->text().trimmed();
    o->rect = QRectF(ui->spinX->value(), ui->spinY->value(), ui->spinW->value(), ui->spinH->value());
    o->text = ui->editText->toPlainText();
    if (o->kind == ReportObjectKind::Text) {
        o->fontSize = ui->spinFontSize->value();
        o->bold = ui->checkBold->isChecked();
        o->italic = ui->checkItalic->isChecked();
        o->wordWrap = ui->checkWordWrap->isChecked();
        o->hAlign = ReportHAlign(ui->comboHAlign->currentIndex());
        o->vAlign = ReportVAlign(ui->comboVAlign->currentIndex());
        o->frame = (ui->checkFrameLeft->isChecked() ? FrameLeft : 0) | (ui->checkFrameTop->isChecked() ? FrameTop : 0) |
                   (ui->checkFrameRight->isChecked() ? FrameRight : 0) |
                   (ui->checkFrameBottom->isChecked() ? FrameBottom : 0);
        o->decimals = ui->spinDecimals->value();
    }
    o->lineWidth = ui->spinLineWidth->value();
    // The clamp keeps the barcode kind within 0..3 even when the combo reports -1.
    o->barcode = ReportBarcodeKind(std::clamp(ui->comboBarcode->currentIndex(), 0, 3));
    o->showText = ui->checkShowText->isChecked();
    o->keepAspect = ui->checkKeepAspect->isChecked();
    o->file = ui->editFile->text().trimmed();
    for (auto *item : m_objectItems)
        if (item->bandIndex() == m_band && item->objectIndex() == m_object)
            item->setObject(*o);
    setModified();
}

// The kind's name with its first letter capitalised, followed by the lowest number from 1 that
// findObject does not find. When the names ending in 1 and 2 are taken, for example, the result
// ends in 3.
QString TReportDesigner::uniqueName(ReportObjectKind kind) const
{
    QString base = ReportObjectKindName(kind);
    base[0] = base[0].toUpper();
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!const_cast<ReportTemplate &>(m_template).findObject(name))
            return name;
    }
}

void TReportDesigner::addObject(ReportObjectKind kind)
{
    // Target band: the selected band, else the first master data band, else the first band. With
    // no bands at all, a warning is shown and nothing is added.
    int band = m_band;
    if (band < 0 || band >= m_template.bands.size()) {
        band = -1;
        for (int i = 0; i < m_template.bands.size() && band < 0; ++i)
            if (m_template.bands[i].kind == ReportBandKind::MasterData)
                band = i;
        if (band < 0 && !m_template.bands.isEmpty())
            band = 0;
    }
    if (band < 0) {
        WarnBox(QStringLiteral("请先添加一个区域！"));
        return;
    }
    ReportObject o = defaultObject(kind);
    o.name = uniqueName(kind);
    m_template.bands[band].objects << o;
    m_band = band;
    // The new object is appended, so its index is the last one in the band.
    m_object = int(m_template.bands[band].objects.size()) - 1;
    rebuildScene();
    // The rebuild already selected the object while signals were muted. Selecting it again emits
    // selectionChanged, so onSelectionChanged switches the property tabs to the object.
    selectObject(m_band, m_object);
    setModified();
}

void TReportDesigner::deleteSelectedObject()
{
    if (!currentObject())
        return;
    // Later objects in the band shift down one index. The rebuild renumbers their items to match.
    m_template.bands[m_band].objects.removeAt(m_object);
    m_object = -1;
    rebuildScene();
    selectBand(m_band);
    setModified();
}

void TReportDesigner::addBand(ReportBandKind kind)
{
    // Only one band of each kind is allowed. A new band is appended to the list, but where it
    // appears on the canvas follows bandOrder.
    if (m_template.band(kind)) {
        WarnBox(QStringLiteral("[%1]区域已经存在！").arg(ReportBandKindCaption(kind)));
        return;
    }
    ReportBand b;
    b.kind = kind;
    // A new master data band gets 8 mm of height; any other new band gets 15 mm.
    b.height = kind == ReportBandKind::MasterData ? 8 : 15;
    m_template.bands << b;
    m_band = int(m_template.bands.size()) - 1;
    m_object = -1;
    rebuildScene();
    selectBand(m_band);
    setModified();
}

void TReportDesigner::deleteSelectedBand()
{
    if (m_band < 0 || m_band >= m_template.bands.size())
        return;
    const ReportBand &b = m_template.bands[m_band];
    // Confirmation is asked only when the band holds objects; an empty band is removed at once.
    if (!b.objects.isEmpty() &&
        !AskYesNo(QStringLiteral("[%1]区域中的%2个对象将一并删除，您确信要删除吗？")
                      .arg(ReportBandKindCaption(b.kind))
                      .arg(b.objects.size())))
        return;
    // Later bands shift down one index, so the selection is cleared and the scene rebuilt.
    m_template.bands.removeAt(m_band);
    m_band = m_object = -1;
    rebuildScene();
    setModified();
}

void TReportDesigner::browsePicture()
{
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), m_templateDir,
                                                      QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (name.isEmpty())
        return;
    // Pictures beside the template are kept by their bare name, so the
    // template and its pictures move together.
    const QFileInfo fi(name);
    // Directories are compared by absolute path. A picture in the template's own directory is
    // stored by file name only; a picture elsewhere keeps its full path.
    ui->editFile->setText(!m_templateDir.isEmpty() && fi.absolutePath() == QFileInfo(m_templateDir).absoluteFilePath()
                              ? fi.fileName()
                              : name);
    // setText does not emit textEdited, so the object is updated explicitly.
    applyObjectProps();
}

// Stops the timer so a pending refresh does not render again. Page 0 is rendered at the dots per
// millimetre that make the page fill the pane less 4 pixels. For example, an 844-pixel viewport
// and a 210 mm page give 840 / 210 = 4. A zero-width page or a pane of 50 pixels or less falls
// back to kPreviewDotsPerMm.
void TReportDesigner::refreshPreview()
{
    m_previewTimer.stop();
    ReportSampleData sample = MakeReportSampleData(m_template);
    Report report(m_template, m_templateDir);
    report.setLines(&sample.lines);
    report.setValueCallback(sample.callback);
    const ReportDocument doc = report.prepare();
    // The preview page fills the width of its pane.
    const double width = m_template.pageSize().width();
    const int pane = ui->previewArea->viewport()->width() - 4;
    const double dpmm = width > 0 && pane > 50 ? pane / width : kPreviewDotsPerMm;
    // The image is kept so previewImage can return it without rendering again.
    m_preview = doc.pageImage(0, dpmm);
    ui->previewView->setPixmap(QPixmap::fromImage(m_preview));
    ui->previewView->resize(m_preview.size());
}

// A pending timer means the template changed since the last render, so the preview is refreshed
// first.
QImage TReportDesigner::previewImage()
{
    if (m_previewTimer.isActive())
        refreshPreview();
    return m_preview;
}

// Prepares the whole document afresh from sample data rather than reusing the cached first-page
// image.
void TReportDesigner::openPreview()
{
    ReportSampleData sample = MakeReportSampleData(m_template);
    Report report(m_template, m_templateDir);
    report.setLines(&sample.lines);
    report.setValueCallback(sample.callback);
    ShowReportPreview(report.prepare(), this);
}

void TReportDesigner::closeEvent(QCloseEvent *event)
{
    if (m_modified) {
        const int answer = MsgBox(this, QStringLiteral("打印格式已修改，现在保存吗？"), QStringLiteral("提示："),
                                  MsgIcon::Question, MB_Yes | MB_No | MB_Cancel, MB_Yes);
        // Yes saves first, and a cancelled or failed save keeps the window open. No closes and
        // discards the edits.
        if (answer == MB_Cancel || (answer == MB_Yes && !save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

TReportDesigner *OpenReportDesigner(const QString &fileName, QWidget *parent)
{
    auto *designer = new TReportDesigner(parent);
    designer->setAttribute(Qt::WA_DeleteOnClose);
    // The window flag makes the designer a separate top-level window even when it has a parent.
    designer->setWindowFlag(Qt::Window, true);
    if (QFileInfo::exists(fileName)) {
        // openFile has already shown the error, so the window is deleted and the caller gets
        // nullptr.
        if (!designer->openFile(fileName)) {
            delete designer;
            return nullptr;
        }
    } else {
        designer->newTemplate(fileName);
    }
    designer->show();
    return designer;
}
