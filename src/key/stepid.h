#pragma once

#include "key/tablecheck.h"

#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace Orvela {

// The eight steps of the key, named after their step windows. Every table
// of the key and of the windows holds one row per step in this order.
enum class StepId { f1, f1ab, f1a123, f1a1, f1a12, f1a11, f1a121, f1a122 };

inline constexpr std::size_t stepCount = std::size_t(StepId::f1a122) + 1;
inline constexpr StepId rootStep = StepId::f1;

constexpr std::size_t indexOf(StepId step)
{
    return std::size_t(step);
}

// True when rows holds exactly one row per step, in the order above; field
// is the row's member that names its step.
template <typename Rows, typename Row>
constexpr bool coversEveryStepInOrder(const Rows &rows, StepId Row::*field)
{
    return coversEveryValueInOrder(rows, field, stepCount);
}

namespace detail {
struct StepName {
    StepId step;
    QStringView text;
};
inline constexpr std::array<StepName, stepCount> stepNames{{
    {StepId::f1, u"f1"},
    {StepId::f1ab, u"f1ab"},
    {StepId::f1a123, u"f1a123"},
    {StepId::f1a1, u"f1a1"},
    {StepId::f1a12, u"f1a12"},
    {StepId::f1a11, u"f1a11"},
    {StepId::f1a121, u"f1a121"},
    {StepId::f1a122, u"f1a122"},
}};
static_assert(coversEveryStepInOrder(stepNames, &StepName::step));
} // namespace detail

// The step identifier's text: the step window's name, the end of its title.
constexpr QStringView stepName(StepId step)
{
    return detail::stepNames[indexOf(step)].text;
}

// The step whose identifier reads text; empty when none does.
inline std::optional<StepId> stepNamed(QStringView text)
{
    for (const detail::StepName &row : detail::stepNames)
        if (row.text == text)
            return row.step;
    return std::nullopt;
}

} // namespace Orvela
