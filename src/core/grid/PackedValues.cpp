/*
 * Packs each QVariant into a 16-byte Cell tagged with a Kind and rebuilds it on read; a row's
 * cells sit in one malloc'd Block after their count. pack() chooses the kind, unpack() makes the
 * QVariant back, and copyCell() and release() keep ownership: a Text cell holds one reference to a
 * QString's shared data, an Other cell owns a heap QVariant, and every other kind keeps its value
 * in place. pack() overwrites without releasing, so it is handed only fresh cells, and cells move
 * between blocks by memcpy, carrying their references along.
 */
#include "core/grid/PackedValues.h"

#include "core/numbers/Decimal.h"

#include <QDate>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {
// Invalid must stay the first enumerator: allocate() zeroes new cells, and a zero kind has to read
// back as Invalid.
enum class Kind : quint8 {
    Invalid,  // QVariant()
    Null,     // a null of a built-in type (aux: its type id)
    Text,     // a QString with data of its own (ptr: its header, aux: size, offset: where its characters start)
    EmptyText, // "" that is not null
    NullString, // QString() in a variant not marked null
    NumberText, // a QString holding a plain decimal number (u: digits, small: scale and sign)
    Decimal,  // a Decimal whose digits fit 64 bits (i: mantissa, small: scale)
    Int,
    LongLong,
    Double,
    Bool,
    Date,     // a valid QDate (i: its Julian day)
    Other,    // any other value (ptr: a QVariant of its own)
};

using TextData = QTypedArrayData<char16_t>;

// Digits a plain number text may have to be kept as a number: 10^18 fits 63 bits.
constexpr int kNumberDigits = 18;
constexpr quint8 kNegative = 0x80;

// "12", "-0.50", "1234.5678": an optional minus, no leading zero before
// other digits, a point only between digits, at most 18 digits. Exactly
// these texts come back the same from their digits and scale.
bool plainNumber(const QString &text, quint64 &digits, quint8 &small)
{
    const qsizetype n = text.size();
    // 18 digits plus a minus and a point make 20 characters at most; anything longer, or empty, is
    // refused unscanned.
    if (n == 0 || n > kNumberDigits + 2) return false;
    const QChar *c = text.constData();
    qsizetype i = 0;
    bool negative = false;
    if (c[0] == u'-') {
        negative = true;
        i = 1;
    }
    const qsizetype intStart = i;
    quint64 m = 0;
    int count = 0, scale = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char16_t ch = c[i].unicode();
        if (ch >= u'0' && ch <= u'9') {
            m = m * 10 + (ch - u'0');
            ++count;
            if (point) ++scale;
        } else if (ch == u'.' && !point) {
            // A point first or right after the minus is refused ('.5', '-.5'); a second point
            // falls to the final else ('1.2.3').
            if (i == intStart) return false;
            point = true;
        } else {
            return false;
        }
    }
    const qsizetype intDigits = count - scale;
    if (intDigits == 0 || count > kNumberDigits) return false;
    if (point && scale == 0) return false;
    // '007' and '-01' are refused, as they would come back '7' and '-1'; '0.5' passes with its
    // single integer digit.
    if (intDigits > 1 && c[intStart] == u'0') return false;
    digits = m;
    // The scale (at most 18) fits the low seven bits and the top bit keeps the minus, so '-0'
    // comes back '-0'.
    small = quint8(scale) | (negative ? kNegative : 0);
    return true;
}

QString numberText(quint64 digits, quint8 small)
{
    const int scale = small & ~kNegative;
    char16_t buffer[kNumberDigits + 3];
    // Written from the end of the 21 places: 18 digits, a point and a minus use 20 at most.
    int at = int(sizeof buffer / sizeof buffer[0]);
    int written = 0;
    do {
        if (written == scale && scale > 0) buffer[--at] = u'.';
        buffer[--at] = char16_t(u'0' + digits % 10);
        digits /= 10;
        ++written;
    } while (digits > 0 || written <= scale);
    if (small & kNegative) buffer[--at] = u'-';
    return QString(reinterpret_cast<const QChar *>(buffer + at), qsizetype(sizeof buffer / sizeof buffer[0]) - at);
}
} // namespace

struct PackedValues::Cell {
    union {
        quint64 u;
        qint64 i;
        double f;
        void *ptr;
    };
    quint32 aux;
    Kind kind;
    quint8 small;
    quint16 offset;
};

struct PackedValues::Block {
    static_assert(sizeof(Cell) == 16);
    qint64 count;
    Cell cells[1];
};

PackedValues::Block *PackedValues::allocate(int count)
{
    // Room for at least one cell, matching the declared array; only count cells are zeroed, and no
    // block is read past its count.
    const size_t bytes = offsetof(Block, cells) + sizeof(Cell) * size_t(std::max(count, 1));
    auto *b = static_cast<Block *>(std::malloc(bytes));
    if (!b) throw std::bad_alloc();
    b->count = count;
    // All bits zero: every cell invalid.
    std::memset(b->cells, 0, sizeof(Cell) * size_t(count));
    return b;
}

PackedValues::PackedValues(int count)
{
    if (count > 0) m_block = allocate(count);
}

PackedValues::PackedValues(const QVariantList &values) : PackedValues(int(values.size()))
{
    for (int i = 0; i < values.size(); ++i) pack(m_block->cells[i], values[i]);
}

PackedValues::PackedValues(const PackedValues &other)
{
    if (!other.m_block) return;
    m_block = allocate(int(other.m_block->count));
    for (qint64 i = 0; i < m_block->count; ++i) copyCell(m_block->cells[i], other.m_block->cells[i]);
}

PackedValues &PackedValues::operator=(const PackedValues &other)
{
    if (this != &other) {
        // Copying into a local first leaves this untouched if the copy throws; the move then
        // releases the old cells.
        PackedValues copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PackedValues &PackedValues::operator=(PackedValues &&other) noexcept
{
    if (this != &other) {
        destroy();
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

PackedValues::~PackedValues() { destroy(); }

void PackedValues::destroy()
{
    if (!m_block) return;
    for (qint64 i = 0; i < m_block->count; ++i) release(m_block->cells[i]);
    std::free(m_block);
    m_block = nullptr;
}

int PackedValues::size() const { return m_block ? int(m_block->count) : 0; }

QVariant PackedValues::at(int i) const
{
    // Out of range reads as an invalid QVariant; isNull() treats it as null and set() ignores it.
    if (i < 0 || i >= size()) return {};
    return unpack(m_block->cells[i]);
}

bool PackedValues::isNull(int i) const
{
    if (i < 0 || i >= size()) return true;
    const Cell &c = m_block->cells[i];
    if (c.kind == Kind::Invalid || c.kind == Kind::Null) return true;
    // Only an Other cell asks its QVariant; NullString, EmptyText and every value kind count as
    // not null.
    if (c.kind == Kind::Other) return static_cast<const QVariant *>(c.ptr)->isNull();
    return false;
}

void PackedValues::set(int i, const QVariant &value)
{
    if (i < 0 || i >= size()) return;
    Cell packed{};
    pack(packed, value);
    release(m_block->cells[i]);
    m_block->cells[i] = packed;
}

void PackedValues::append(const QVariant &value)
{
    const int n = size();
    Block *grown = allocate(n + 1);
    // The cells move as they are: their references go with them.
    if (m_block) std::memcpy(grown->cells, m_block->cells, sizeof(Cell) * size_t(n));
    std::free(m_block);
    m_block = grown;
    pack(m_block->cells[n], value);
}

void PackedValues::pack(Cell &cell, const QVariant &v)
{
    cell = Cell{};
    const int type = v.typeId();
    // An invalid QVariant leaves the cell Invalid; a null of a built-in type keeps only its type
    // id, while a null of a type from QMetaType::User up goes through the switch.
    if (type == QMetaType::UnknownType) return;
    if (v.isNull() && type < QMetaType::User) {
        cell.kind = Kind::Null;
        cell.aux = quint32(type);
        return;
    }
    switch (type) {
    case QMetaType::QString: {
        const QString &s = *static_cast<const QString *>(v.constData());
        if (s.isNull()) {
            cell.kind = Kind::NullString;
            return;
        }
        // A plain number keeps no reference to the text: '1234.50' is stored as 123450 with scale
        // 2 and rebuilt on each read.
        if (plainNumber(s, cell.u, cell.small)) {
            cell.kind = Kind::NumberText;
            return;
        }
        if (s.isEmpty()) {
            cell.kind = Kind::EmptyText;
            return;
        }
        const QString::DataPointer &dp = s.data_ptr();
        TextData *d = const_cast<QString::DataPointer &>(dp).d_ptr();
        // The characters' distance from the header, so unpack() and release() can rebuild the data
        // pointer from the header alone.
        const auto offset = reinterpret_cast<const char *>(dp.data()) - reinterpret_cast<const char *>(d);
        // Texts without data of their own (literals) and odd layouts stay
        // QVariants; so does a text too long to count in 32 bits.
        if (!d || offset < 0 || offset > std::numeric_limits<quint16>::max()
            || dp.size > std::numeric_limits<qint32>::max())
            break;
        d->ref();
        cell.ptr = d;
        cell.aux = quint32(dp.size);
        cell.offset = quint16(offset);
        cell.kind = Kind::Text;
        return;
    }
    case QMetaType::Int:
        cell.i = v.toInt();
        cell.kind = Kind::Int;
        return;
    case QMetaType::LongLong:
        cell.i = v.toLongLong();
        cell.kind = Kind::LongLong;
        return;
    case QMetaType::Double:
        cell.f = v.toDouble();
        cell.kind = Kind::Double;
        return;
    case QMetaType::Bool:
        cell.u = v.toBool() ? 1 : 0;
        cell.kind = Kind::Bool;
        return;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) break;
        cell.i = d.toJulianDay();
        cell.kind = Kind::Date;
        return;
    }
    default:
        if (v.metaType() == QMetaType::fromType<Decimal>()) {
            const Decimal d = v.value<Decimal>();
            // Only a mantissa within qint64 fits the cell; a wider one, like an invalid date,
            // breaks out to be kept as a QVariant.
            if (d.mantissa() >= std::numeric_limits<qint64>::min() && d.mantissa() <= std::numeric_limits<qint64>::max()) {
                cell.i = qint64(d.mantissa());
                cell.small = quint8(d.scale());
                cell.kind = Kind::Decimal;
                return;
            }
        }
        break;
    }
    // Owned by the cell: copyCell() duplicates it and release() deletes it.
    cell.ptr = new QVariant(v);
    cell.kind = Kind::Other;
}

QVariant PackedValues::unpack(const Cell &c)
{
    switch (c.kind) {
    case Kind::Invalid: return {};
    case Kind::Null: return QVariant(QMetaType(int(c.aux)));
    case Kind::Text: {
        auto *d = static_cast<TextData *>(c.ptr);
        // The new QString adopts this added reference, so the cell keeps its own.
        d->ref();
        auto *chars = reinterpret_cast<char16_t *>(reinterpret_cast<char *>(d) + c.offset);
        return QVariant(QString(QString::DataPointer(d, chars, qsizetype(c.aux))));
    }
    case Kind::EmptyText: return QVariant(QString(QLatin1StringView("")));
    case Kind::NullString: return QVariant(QString());
    // Built anew on each read, so it shares nothing with the text that was stored.
    case Kind::NumberText: return QVariant(numberText(c.u, c.small));
    case Kind::Decimal: return Decimal::fromRaw(c.i, c.small).toVariant();
    case Kind::Int: return QVariant(int(c.i));
    case Kind::LongLong: return QVariant(qlonglong(c.i));
    case Kind::Double: return QVariant(c.f);
    case Kind::Bool: return QVariant(c.u != 0);
    case Kind::Date: return QVariant(QDate::fromJulianDay(c.i));
    case Kind::Other: return *static_cast<const QVariant *>(c.ptr);
    }
    return {};
}

void PackedValues::copyCell(Cell &to, const Cell &from)
{
    to = from;
    // Each copy gets its own reference to the text, or its own QVariant, so either cell can be
    // released alone.
    if (from.kind == Kind::Text) static_cast<TextData *>(from.ptr)->ref();
    else if (from.kind == Kind::Other) to.ptr = new QVariant(*static_cast<const QVariant *>(from.ptr));
}

void PackedValues::release(Cell &c)
{
    if (c.kind == Kind::Text) {
        auto *d = static_cast<TextData *>(c.ptr);
        auto *chars = reinterpret_cast<char16_t *>(reinterpret_cast<char *>(d) + c.offset);
        // Gives the reference back (and the text, when it was the last).
        QString::DataPointer dropped(d, chars, qsizetype(c.aux));
    } else if (c.kind == Kind::Other) {
        delete static_cast<QVariant *>(c.ptr);
    }
    c = Cell{};
}
