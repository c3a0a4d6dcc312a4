/*
 * Evaluates the text by recursive descent: sum takes + and -, product takes * and /, factor takes
 * unary signs and parentheses, and number reads a run of digits and dots. Each step returns no
 * value on failure, and every caller then gives up too. parse accepts only when the whole text,
 * trailing blanks included, has been consumed, and EvaluateArithmetic turns any std::exception out
 * of Decimal into no value.
 */
#include "maintenance/ArithmeticExpression.h"

#include "core/numbers/Decimal.h"

namespace {

class Parser {
public:
    explicit Parser(const QString &text) : m_text(text) {}

    std::optional<Decimal> parse()
    {
        auto value = sum();
        skipBlanks();
        // Text that no rule took makes the whole expression invalid, e.g. "2 3" stops after 2 with
        // " 3" left over.
        if (!value || m_pos != m_text.size()) return std::nullopt;
        return value;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace()) ++m_pos;
    }
    bool take(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Nesting is bounded so that a hostile text cannot exhaust the stack.
    static constexpr int kMaxDepth = 64;

    std::optional<Decimal> sum()
    {
        auto left = product();
        while (left) {
            if (take(u'+')) {
                auto right = product();
                if (!right) return std::nullopt;
                *left += *right;
            } else if (take(u'-')) {
                auto right = product();
                if (!right) return std::nullopt;
                *left -= *right;
            } else {
                break;
            }
        }
        return left;
    }
    std::optional<Decimal> product()
    {
        auto left = factor();
        while (left) {
            if (take(u'*')) {
                auto right = factor();
                if (!right) return std::nullopt;
                *left *= *right;
            } else if (take(u'/')) {
                auto right = factor();
                if (!right || right->isZero()) return std::nullopt;
                // Two whole numbers divide their mantissas as whole numbers, e.g. 7/2 gives 3; any
                // other pair is divided to ten decimals and then normalized.
                if (left->scale() == 0 && right->scale() == 0)
                    left = Decimal::fromRaw(left->mantissa() / right->mantissa(), 0);
                else
                    left = left->divided(*right, 10).normalized();
            } else {
                break;
            }
        }
        return left;
    }
    std::optional<Decimal> factor()
    {
        // Each unary sign and each parenthesis enters factor once more, so "--1" and "((1))" both
        // count toward the limit of 64 levels.
        if (++m_depth > kMaxDepth) return std::nullopt;
        std::optional<Decimal> result;
        if (take(u'-')) {
            if (auto v = factor()) result = -*v;
        } else if (take(u'+')) {
            result = factor();
        } else if (take(u'(')) {
            result = sum();
            // A missing closing parenthesis discards the value inside it.
            if (result && !take(u')')) result.reset();
        } else {
            result = number();
        }
        --m_depth;
        return result;
    }
    std::optional<Decimal> number()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.')) ++m_pos;
        if (m_pos == start) return std::nullopt;
        return Decimal::parse(QStringView(m_text).mid(start, m_pos - start));
    }

    // m_text is a reference, so the Parser must not outlive the string it was built on, as in
    // EvaluateArithmetic, where both live in one scope.
    const QString &m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace

std::optional<QString> EvaluateArithmetic(const QString &text)
{
    try {
        Parser parser(text);
        if (auto value = parser.parse()) return value->toPlainString();
    } catch (const std::exception &) {
        // An overflow is no value either.
    }
    return std::nullopt;
}
