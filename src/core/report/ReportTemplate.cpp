/*
 * Reads and writes report templates as JSON and enforces their limits. Name tables map each enum
 * to the word used in the file. objectToJson and objectFromJson handle one object, and toJson and
 * fromJson handle the whole template. fromJson parses into a local template, validates it with
 * check(), and only then assigns it. A failed load therefore leaves the template as it was.
 * ReadReportTemplateFile limits what load reads, and save goes through QSaveFile.
 */
#include "core/report/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Pairs a word in the file with the int value of an enum.
struct NamedKind {
    const char *name;
    int value;
};

// The first entry of each table is also what nameOf writes for a value not listed.
constexpr NamedKind kBandNames[] = {
    {"reportTitle", int(ReportBandKind::ReportTitle)},   {"pageHeader", int(ReportBandKind::PageHeader)},
    {"columnHeader", int(ReportBandKind::ColumnHeader)}, {"masterData", int(ReportBandKind::MasterData)},
    {"pageFooter", int(ReportBandKind::PageFooter)},     {"reportSummary", int(ReportBandKind::ReportSummary)},
};
constexpr NamedKind kObjectNames[] = {
    {"text", int(ReportObjectKind::Text)},       {"line", int(ReportObjectKind::Line)},
    {"frame", int(ReportObjectKind::Frame)},     {"picture", int(ReportObjectKind::Picture)},
    {"barcode", int(ReportObjectKind::Barcode)},
};
constexpr NamedKind kBarcodeNames[] = {
    {"code128", int(ReportBarcodeKind::Code128)}, {"ean13", int(ReportBarcodeKind::Ean13)},
    {"code39", int(ReportBarcodeKind::Code39)},   {"qr", int(ReportBarcodeKind::QR)},
};
constexpr NamedKind kHAlignNames[] = {
    {"left", int(ReportHAlign::Left)}, {"center", int(ReportHAlign::Center)}, {"right", int(ReportHAlign::Right)}};
constexpr NamedKind kVAlignNames[] = {
    {"top", int(ReportVAlign::Top)}, {"middle", int(ReportVAlign::Middle)}, {"bottom", int(ReportVAlign::Bottom)}};

// An unlisted value falls back to the table's first name; an unknown band kind, for example, is
// written as "reportTitle".
template <size_t N>
QString nameOf(const NamedKind (&table)[N], int value)
{
    for (const auto &e : table)
        if (e.value == value)
            return QString::fromLatin1(e.name);
    return QString::fromLatin1(table[0].name);
}

// Matches case-insensitively, so "MasterData" reads as masterData. On no match *value is left
// untouched and false is returned.
template <size_t N>
bool valueOf(const NamedKind (&table)[N], const QString &name, int *value)
{
    for (const auto &e : table)
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) {
            *value = e.value;
            return true;
        }
    return false;
}

// A whole number from the file; a value beyond int is kept beyond every
// bound (so check() refuses it) instead of silently becoming the default.
int intOf(const QJsonValue &v, int def)
{
    // A missing key, a string or a bool gives the default, so an absent "decimals" reads as -1 and
    // an absent "columns" as 1.
    if (!v.isDouble())
        return def;
    const double d = v.toDouble();
    // Values such as 3e9 become INT_MAX and -3e9 becomes INT_MIN. check() refuses both for
    // columns, rowsPerPage and decimals.
    if (!std::isfinite(d) || d >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (d <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    // The cast truncates toward zero: 2.9 becomes 2 and -0.5 becomes 0.
    return int(d);
}

bool finite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// Objects without a name are named by their kind in error messages.
QString objectLabel(const ReportObject &o)
{
    return o.name.isEmpty() ? ReportObjectKindName(o.kind) : o.name;
}

// A rect is stored as [x, y, width, height] in mm.
QJsonArray rectToJson(const QRectF &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

// Exactly four numbers are required; anything else fails and leaves *r untouched.
bool rectFromJson(const QJsonValue &v, QRectF *r)
{
    const QJsonArray a = v.toArray();
    if (a.size() != 4)
        return false;
    for (const auto &x : a)
        if (!x.isDouble())
            return false;
    *r = QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
    return true;
}

// FrameAll is written as "all". Any other set is a comma list in the order left, top, right,
// bottom, and FrameNone gives empty text.
QString frameToText(int frame)
{
    if (frame == FrameAll)
        return QStringLiteral("all");
    QStringList parts;
    if (frame & FrameLeft)
        parts << QStringLiteral("left");
    if (frame & FrameTop)
        parts << QStringLiteral("top");
    if (frame & FrameRight)
        parts << QStringLiteral("right");
    if (frame & FrameBottom)
        parts << QStringLiteral("bottom");
    return parts.join(QLatin1Char(','));
}

// Words are trimmed and case-folded, and unknown words are ignored. Empty text gives FrameNone,
// and "all,left" is the same as "all".
int frameFromText(const QString &text)
{
    int frame = FrameNone;
    for (const QString &p : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString s = p.trimmed().toLower();
        if (s == QLatin1String("all"))
            frame |= FrameAll;
        else if (s == QLatin1String("left"))
            frame |= FrameLeft;
        else if (s == QLatin1String("top"))
            frame |= FrameTop;
        else if (s == QLatin1String("right"))
            frame |= FrameRight;
        else if (s == QLatin1String("bottom"))
            frame |= FrameBottom;
    }
    return frame;
}

// Writes only the keys that matter for the object's kind and leaves out values the reader would
// default to anyway.
QJsonObject objectToJson(const ReportObject &o)
{
    QJsonObject j;
    j[QStringLiteral("type")] = ReportObjectKindName(o.kind);
    if (!o.name.isEmpty())
        j[QStringLiteral("name")] = o.name;
    j[QStringLiteral("rect")] = rectToJson(o.rect);
    switch (o.kind) {
    case ReportObjectKind::Text: {
        j[QStringLiteral("text")] = o.text;
        QJsonObject font;
        if (!o.fontFamily.isEmpty())
            font[QStringLiteral("family")] = o.fontFamily;
        if (o.fontSize > 0)
            font[QStringLiteral("size")] = o.fontSize;
        if (o.bold)
            font[QStringLiteral("bold")] = true;
        if (o.italic)
            font[QStringLiteral("italic")] = true;
        if (!font.isEmpty())
            j[QStringLiteral("font")] = font;
        j[QStringLiteral("align")] = nameOf(kHAlignNames, int(o.hAlign));
        j[QStringLiteral("valign")] = nameOf(kVAlignNames, int(o.vAlign));
        // wordWrap is stored only when false, because objectFromJson reads an absent key as true.
        if (!o.wordWrap)
            j[QStringLiteral("wordWrap")] = false;
        // A text's line width is stored only with a frame; read back without a frame it becomes
        // 0.2.
        if (o.frame != FrameNone) {
            j[QStringLiteral("frame")] = frameToText(o.frame);
            j[QStringLiteral("lineWidth")] = o.lineWidth;
        }
        if (o.decimals >= 0)
            j[QStringLiteral("decimals")] = o.decimals;
        break;
    }
    case ReportObjectKind::Line:
    case ReportObjectKind::Frame:
        j[QStringLiteral("lineWidth")] = o.lineWidth;
        break;
    case ReportObjectKind::Picture:
        if (!o.file.isEmpty())
            j[QStringLiteral("file")] = o.file;
        // A picture's field name is kept in o.text and stored under "field".
        if (!o.text.isEmpty())
            j[QStringLiteral("field")] = o.text;
        j[QStringLiteral("keepAspect")] = o.keepAspect;
        break;
    case ReportObjectKind::Barcode:
        j[QStringLiteral("barcode")] = ReportBarcodeKindName(o.barcode);
        j[QStringLiteral("data")] = o.text;
        j[QStringLiteral("showText")] = o.showText;
        break;
    }
    return j;
}

// The type and a four-number rect are required, and a failure writes the message through error.
// Every other key falls back to a default when it is missing or malformed.
bool objectFromJson(const QJsonObject &j, ReportObject *o, QString *error)
{
    int v = 0;
    if (!valueOf(kObjectNames, j.value(QStringLiteral("type")).toString(), &v)) {
        *error = QStringLiteral("未知的对象类型：%1").arg(j.value(QStringLiteral("type")).toString());
        return false;
    }
    o->kind = ReportObjectKind(v);
    o->name = j.value(QStringLiteral("name")).toString();
    if (!rectFromJson(j.value(QStringLiteral("rect")), &o->rect)) {
        *error = QStringLiteral("对象%1的位置(rect)不是四个数字").arg(o->name);
        return false;
    }
    // Read for every kind, with 0.2 mm when absent.
    o->lineWidth = j.value(QStringLiteral("lineWidth")).toDouble(0.2);
    switch (o->kind) {
    case ReportObjectKind::Text: {
        o->text = j.value(QStringLiteral("text")).toString();
        const QJsonObject font = j.value(QStringLiteral("font")).toObject();
        o->fontFamily = font.value(QStringLiteral("family")).toString();
        o->fontSize = font.value(QStringLiteral("size")).toDouble(0);
        o->bold = font.value(QStringLiteral("bold")).toBool(false);
        o->italic = font.value(QStringLiteral("italic")).toBool(false);
        // An unknown alignment word keeps the object's default instead of failing. An unknown
        // barcode kind, below, fails the load.
        if (valueOf(kHAlignNames, j.value(QStringLiteral("align")).toString(), &v))
            o->hAlign = ReportHAlign(v);
        if (valueOf(kVAlignNames, j.value(QStringLiteral("valign")).toString(), &v))
            o->vAlign = ReportVAlign(v);
        o->wordWrap = j.value(QStringLiteral("wordWrap")).toBool(true);
        o->frame = frameFromText(j.value(QStringLiteral("frame")).toString());
        // An absent decimals reads as -1, meaning the value is not formatted as a number.
        o->decimals = intOf(j.value(QStringLiteral("decimals")), -1);
        break;
    }
    case ReportObjectKind::Line:
    case ReportObjectKind::Frame:
        break;
    case ReportObjectKind::Picture:
        o->file = j.value(QStringLiteral("file")).toString();
        o->text = j.value(QStringLiteral("field")).toString();
        o->keepAspect = j.value(QStringLiteral("keepAspect")).toBool(true);
        break;
    case ReportObjectKind::Barcode:
        if (!ParseReportBarcodeKind(j.value(QStringLiteral("barcode")).toString(), &o->barcode)) {
            *error = QStringLiteral("未知的条码类型：%1").arg(j.value(QStringLiteral("barcode")).toString());
            return false;
        }
        o->text = j.value(QStringLiteral("data")).toString();
        o->showText = j.value(QStringLiteral("showText")).toBool(true);
        break;
    }
    return true;
}

} // namespace

QString ReportBandKindName(ReportBandKind kind) { return nameOf(kBandNames, int(kind)); }
QString ReportObjectKindName(ReportObjectKind kind) { return nameOf(kObjectNames, int(kind)); }
QString ReportBarcodeKindName(ReportBarcodeKind kind) { return nameOf(kBarcodeNames, int(kind)); }

// On an unknown name *kind is left untouched and false is returned.
bool ParseReportBarcodeKind(const QString &name, ReportBarcodeKind *kind)
{
    int v = 0;
    if (!valueOf(kBarcodeNames, name, &v))
        return false;
    *kind = ReportBarcodeKind(v);
    return true;
}

// Captions name bands in error messages. A value outside the switch gives empty text.
QString ReportBandKindCaption(ReportBandKind kind)
{
    switch (kind) {
    case ReportBandKind::ReportTitle: return QStringLiteral("报表标题");
    case ReportBandKind::PageHeader: return QStringLiteral("页眉");
    case ReportBandKind::ColumnHeader: return QStringLiteral("栏目标题");
    case ReportBandKind::MasterData: return QStringLiteral("主数据");
    case ReportBandKind::PageFooter: return QStringLiteral("页脚");
    case ReportBandKind::ReportSummary: return QStringLiteral("报表合计");
    }
    return {};
}

// Paper names match case-insensitively, and any unknown name is A4 (210×297 mm). CUSTOM uses
// customSize as stored. Landscape swaps width and height, so landscape A4 is 297×210.
QSizeF ReportTemplate::pageSize() const
{
    QSizeF s;
    const QString p = paper.toUpper();
    if (p == QLatin1String("A3"))
        s = {297, 420};
    else if (p == QLatin1String("A5"))
        s = {148, 210};
    else if (p == QLatin1String("B5"))
        s = {176, 250};
    else if (p == QLatin1String("LETTER"))
        s = {215.9, 279.4};
    else if (p == QLatin1String("CUSTOM"))
        s = customSize;
    else
        s = {210, 297};
    return landscape ? s.transposed() : s;
}

// The margins come off the page, but no side is ever below zero.
QSizeF ReportTemplate::printableSize() const
{
    const QSizeF s = pageSize();
    return {std::max(0.0, s.width() - margins.left() - margins.right()),
            std::max(0.0, s.height() - margins.top() - margins.bottom())};
}

// Returns the first band of the kind, or null. The pointer stays valid only while bands is not
// changed.
const ReportBand *ReportTemplate::band(ReportBandKind kind) const
{
    for (const auto &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

ReportBand *ReportTemplate::band(ReportBandKind kind)
{
    for (auto &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

// Returns band indices in print order, with the summary before the page footer. Several bands of
// one kind keep their list order.
QList<int> ReportTemplate::bandOrder() const
{
    static const ReportBandKind order[] = {ReportBandKind::ReportTitle,  ReportBandKind::PageHeader,
                                           ReportBandKind::ColumnHeader, ReportBandKind::MasterData,
                                           ReportBandKind::ReportSummary, ReportBandKind::PageFooter};
    QList<int> result;
    for (auto k : order)
        for (int i = 0; i < bands.size(); ++i)
            if (bands[i].kind == k)
                result << i;
    return result;
}

// Finds the first object of that name, compared case-insensitively, and its band. Null when none
// is found.
ReportObject *ReportTemplate::findObject(const QString &name, ReportBand **bandOut)
{
    for (auto &b : bands)
        for (auto &o : b.objects)
            if (o.name.compare(name, Qt::CaseInsensitive) == 0) {
                if (bandOut)
                    *bandOut = &b;
                return &o;
            }
    return nullptr;
}

// Starts with the format marker and version 1, which fromJson checks. The custom size is written
// only for custom paper. Columns and stretch are written only for master data bands, and only when
// they differ from 1 and false.
QByteArray ReportTemplate::toJson() const
{
    QJsonObject root;
    root[QStringLiteral("format")] = QStringLiteral("kuguan-report");
    root[QStringLiteral("version")] = 1;
    if (!title.isEmpty())
        root[QStringLiteral("title")] = title;
    QJsonObject page;
    page[QStringLiteral("paper")] = paper;
    if (paper.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0)
        page[QStringLiteral("size")] = QJsonArray {customSize.width(), customSize.height()};
    page[QStringLiteral("orientation")] = landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    page[QStringLiteral("margins")] = QJsonArray {margins.left(), margins.top(), margins.right(), margins.bottom()};
    root[QStringLiteral("page")] = page;
    root[QStringLiteral("font")] = QJsonObject {{QStringLiteral("family"), fontFamily}, {QStringLiteral("size"), fontSize}};
    root[QStringLiteral("rowsPerPage")] = rowsPerPage;
    root[QStringLiteral("padRows")] = padRows;
    QJsonArray bandArray;
    for (const auto &b : bands) {
        QJsonObject jb;
        jb[QStringLiteral("type")] = ReportBandKindName(b.kind);
        jb[QStringLiteral("height")] = b.height;
        if (b.kind == ReportBandKind::MasterData && b.columns > 1)
            jb[QStringLiteral("columns")] = b.columns;
        if (b.kind == ReportBandKind::MasterData && b.stretch)
            jb[QStringLiteral("stretch")] = true;
        QJsonArray objs;
        for (const auto &o : b.objects)
            objs.append(objectToJson(o));
        jb[QStringLiteral("objects")] = objs;
        bandArray.append(jb);
    }
    root[QStringLiteral("bands")] = bandArray;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ReportTemplate::fromJson(const QByteArray &json, QString *error)
{
    // The size is checked before parsing, so an oversized input is never parsed.
    if (json.size() > kReportMaxFileSize) {
        if (error)
            *error = QStringLiteral("打印格式过大（最大%1字节）").arg(kReportMaxFileSize);
        return false;
    }
    QString err;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    ReportTemplate t;
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (pe.error != QJsonParseError::NoError)
        return fail(QStringLiteral("打印格式文件不是有效的格式（位置%1：%2）").arg(pe.offset).arg(pe.errorString()));
    // A document that is not a JSON object gives an empty object here, which then fails the format
    // check.
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String("kuguan-report"))
        return fail(QStringLiteral("不是本系统的打印格式文件"));
    t.title = root.value(QStringLiteral("title")).toString();
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    t.paper = page.value(QStringLiteral("paper")).toString(QStringLiteral("A4"));
    const QJsonArray size = page.value(QStringLiteral("size")).toArray();
    // A size with other than two entries is ignored and the stored customSize kept; margins
    // likewise need exactly four.
    if (size.size() == 2)
        t.customSize = QSizeF(size[0].toDouble(), size[1].toDouble());
    t.landscape = page.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape");
    const QJsonArray m = page.value(QStringLiteral("margins")).toArray();
    if (m.size() == 4)
        t.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    const QJsonObject font = root.value(QStringLiteral("font")).toObject();
    t.fontFamily = font.value(QStringLiteral("family")).toString(QString::fromLatin1(kReportDefaultFont));
    t.fontSize = font.value(QStringLiteral("size")).toDouble(10);
    t.rowsPerPage = intOf(root.value(QStringLiteral("rowsPerPage")), 0);
    t.padRows = root.value(QStringLiteral("padRows")).toBool(false);
    const QJsonArray bandValues = root.value(QStringLiteral("bands")).toArray();
    // Bands and objects are counted while reading, so a huge file fails before all its objects are
    // built. check() repeats these limits for templates built in code.
    if (bandValues.size() > kReportMaxBands)
        return fail(QStringLiteral("打印格式的区域过多（%1个，最多%2个）").arg(bandValues.size()).arg(kReportMaxBands));
    int objectCount = 0;
    for (const auto &bv : bandValues) {
        const QJsonObject jb = bv.toObject();
        ReportBand b;
        int v = 0;
        if (!valueOf(kBandNames, jb.value(QStringLiteral("type")).toString(), &v))
            return fail(QStringLiteral("未知的区域类型：%1").arg(jb.value(QStringLiteral("type")).toString()));
        b.kind = ReportBandKind(v);
        // A missing height reads as -1 and fails here; other bounds are left to check().
        b.height = jb.value(QStringLiteral("height")).toDouble(-1);
        if (b.height < 0)
            return fail(QStringLiteral("区域%1的高度无效").arg(ReportBandKindCaption(b.kind)));
        b.columns = intOf(jb.value(QStringLiteral("columns")), 1);
        b.stretch = jb.value(QStringLiteral("stretch")).toBool(false);
        const QJsonArray objectValues = jb.value(QStringLiteral("objects")).toArray();
        objectCount += int(objectValues.size());
        // The count runs across all bands, so the limit is for the whole template.
        if (objectCount > kReportMaxObjects)
            return fail(QStringLiteral("打印格式的对象过多（最多%1个）").arg(kReportMaxObjects));
        for (const auto &ov : objectValues) {
            ReportObject o;
            if (!objectFromJson(ov.toObject(), &o, &err))
                return fail(err);
            b.objects << o;
        }
        t.bands << b;
    }
    // *this changes only after the whole template has parsed and passed check().
    if (!t.check(error))
        return false;
    *this = t;
    return true;
}

// Enforces every limit that painting relies on and reports the first value out of range. Values
// must be finite, so NaN and infinity fail every range.
bool ReportTemplate::check(QString *error) const
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    auto within = [](double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; };
    const QString mm = QStringLiteral("毫米");
    const QSizeF paperSize = pageSize();
    if (!within(paperSize.width(), kReportMinPaper, kReportMaxPaper)
        || !within(paperSize.height(), kReportMinPaper, kReportMaxPaper))
        return fail(QStringLiteral("纸张大小(%1×%2%3)超出范围（%4～%5%3）")
                        .arg(paperSize.width()).arg(paperSize.height()).arg(mm).arg(kReportMinPaper).arg(kReportMaxPaper));
    for (double m : {margins.left(), margins.top(), margins.right(), margins.bottom()})
        if (!within(m, 0, kReportMaxMargin))
            return fail(QStringLiteral("页边距(%1%2)超出范围（0～%3%2）").arg(m).arg(mm).arg(kReportMaxMargin));
    // Each side must leave at least 1 mm to print on.
    if (printableSize().width() < 1 || printableSize().height() < 1)
        return fail(QStringLiteral("页边距过大，纸张上没有可打印的地方"));
    if (!within(fontSize, kReportMinFontSize, kReportMaxFontSize))
        return fail(QStringLiteral("默认字号(%1)超出范围（%2～%3）").arg(fontSize).arg(kReportMinFontSize).arg(kReportMaxFontSize));
    if (rowsPerPage < 0 || rowsPerPage > kReportMaxRowsPerPage)
        return fail(QStringLiteral("每页行数(%1)超出范围（0～%2）").arg(rowsPerPage).arg(kReportMaxRowsPerPage));
    if (bands.size() > kReportMaxBands)
        return fail(QStringLiteral("打印格式的区域过多（%1个，最多%2个）").arg(bands.size()).arg(kReportMaxBands));
    int objects = 0;
    for (const auto &b : bands) {
        const QString band = ReportBandKindCaption(b.kind);
        if (!within(b.height, 0, kReportMaxBandHeight))
            return fail(QStringLiteral("区域[%1]的高度(%2%3)超出范围（0～%4%3）").arg(band).arg(b.height).arg(mm).arg(kReportMaxBandHeight));
        // Lines of no height would all print on one spot, page after page.
        if (b.kind == ReportBandKind::MasterData && b.height < 0.5)
            return fail(QStringLiteral("区域[%1]的高度(%2%3)太小，至少0.5%3").arg(band).arg(b.height).arg(mm));
        if (b.columns < 1 || b.columns > kReportMaxColumns)
            return fail(QStringLiteral("区域[%1]的分栏数(%2)超出范围（1～%3）").arg(band).arg(b.columns).arg(kReportMaxColumns));
        objects += int(b.objects.size());
        if (objects > kReportMaxObjects)
            return fail(QStringLiteral("打印格式的对象过多（最多%1个）").arg(kReportMaxObjects));
        for (const auto &o : b.objects) {
            const QString name = objectLabel(o);
            if (!finite(o.rect) || !within(o.rect.x(), 0, kReportMaxLength) || !within(o.rect.y(), 0, kReportMaxLength)
                || !within(o.rect.width(), 0, kReportMaxLength) || !within(o.rect.height(), 0, kReportMaxLength))
                return fail(QStringLiteral("对象%1的位置或大小(%2, %3, %4, %5)超出范围（0～%6%7）")
                                .arg(name).arg(o.rect.x()).arg(o.rect.y()).arg(o.rect.width()).arg(o.rect.height())
                                .arg(kReportMaxLength).arg(mm));
            // An object font size of 0 means the template's font size, so it skips the range
            // check.
            if (o.fontSize != 0 && !within(o.fontSize, kReportMinFontSize, kReportMaxFontSize))
                return fail(QStringLiteral("对象%1的字号(%2)超出范围（%3～%4）").arg(name).arg(o.fontSize).arg(kReportMinFontSize).arg(kReportMaxFontSize));
            if (!within(o.lineWidth, 0, kReportMaxLineWidth))
                return fail(QStringLiteral("对象%1的线宽(%2%3)超出范围（0～%4%3）").arg(name).arg(o.lineWidth).arg(mm).arg(kReportMaxLineWidth));
            // decimals -1 means no number formatting; 0 up to kReportMaxDecimals are formatted.
            if (o.decimals < -1 || o.decimals > kReportMaxDecimals)
                return fail(QStringLiteral("对象%1的小数位数(%2)超出范围（0～%3）").arg(name).arg(o.decimals).arg(kReportMaxDecimals));
            if (o.text.size() > kReportMaxTextLength || o.file.size() > kReportMaxTextLength)
                return fail(QStringLiteral("对象%1的文字过长（最多%2个字）").arg(name).arg(kReportMaxTextLength));
        }
    }
    return true;
}

bool ReadReportTemplateFile(const QString &fileName, QByteArray *bytes, QString *error)
{
    // Only a plain file is read (a pipe or device would never end), and
    // only up to the size any template needs.
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo info(fileName);
    // A file that does not exist passes these checks and fails when it is opened.
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("打印格式文件(%1)不是普通文件").arg(fileName));
    if (info.size() > kReportMaxFileSize)
        return fail(QStringLiteral("打印格式文件(%1)过大（%2字节，最大%3字节）").arg(fileName).arg(info.size()).arg(kReportMaxFileSize));
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("打印格式文件(%1)打不开：%2").arg(fileName, f.errorString()));
    // Reading one byte beyond the limit catches a file that grew after its size was taken, or
    // whose size was not reported.
    const QByteArray read = f.read(kReportMaxFileSize + 1);
    if (read.size() > kReportMaxFileSize)
        return fail(QStringLiteral("打印格式文件(%1)过大（最大%2字节）").arg(fileName).arg(kReportMaxFileSize));
    if (f.error() != QFileDevice::NoError)
        return fail(QStringLiteral("打印格式文件(%1)读取失败：%2").arg(fileName, f.errorString()));
    *bytes = read;
    return true;
}

bool ReportTemplate::load(const QString &fileName, QString *error)
{
    QByteArray bytes;
    if (!ReadReportTemplateFile(fileName, &bytes, error)) return false;
    return fromJson(bytes, error);
}

bool ReportTemplate::save(const QString &fileName, QString *error) const
{
    // Written to a side file and renamed, so a failed save never leaves a
    // half-written template behind.
    QSaveFile f(fileName);
    // The target is replaced only by commit(), after the whole text was written. On any failure
    // the message comes from QSaveFile.
    if (!f.open(QIODevice::WriteOnly) || f.write(toJson()) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}
