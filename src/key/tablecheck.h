#pragma once

#include <QStringView>

#include <cstddef>
#include <iterator>

namespace Orvela {

// True when rows holds exactly one row per value of an enumeration whose
// values run from first to first + count - 1, in that order; field is the
// row's member that names its value. A table checked with it cannot lose,
// gain or swap a row without failing the build.
template <typename Rows, typename Row, typename Enum>
constexpr bool coversEveryValueInOrder(const Rows &rows, Enum Row::*field, std::size_t count,
                                       std::size_t first = 0)
{
    if (std::size(rows) != count)
        return false;
    std::size_t value = first;
    for (const Row &row : rows)
        if (std::size_t(row.*field) != value++)
            return false;
    return true;
}

// The two texts are equal; QStringView's own comparison is not constexpr.
constexpr bool sameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace Orvela
