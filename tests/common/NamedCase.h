#pragma once

// Table rows print as their name in test output (the parameter line of a failing case, and the
// test listing). GoogleTest finds PrintTo by argument-dependent lookup, so a test file brings
// this one into the namespace of its case structs with `using testsupport::PrintTo;`.

#include <ostream>

namespace testsupport {

template <typename Case>
requires requires(std::ostream &os, const Case &c)
{
    os << c.name;
}
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

} // namespace testsupport
