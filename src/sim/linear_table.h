#pragma once

#include <array>
#include <string>
#include <string_view>

namespace z9sim {

// Linearisation table of one channel (item 97). Commands work on a working copy: "R" loads it
// from the stored table, "W" stores it.
class LinearTable {
public:
    static constexpr int kPoints = 111;

    LinearTable();

    // The reply to "D" + command on item 97.
    std::string Command(std::string_view command, bool writeLocked);

    int Size() const { return m_stored.size; }
    int Point(int n, bool y) const { return y ? m_stored.y.at(n) : m_stored.x.at(n); }
    // Percent in, percent out (both fixed point): straight lines through the points in use,
    // the end segments extended.
    double Apply(double percent) const;

private:
    struct Points {
        int size = 2;
        std::array<int, kPoints> x{};
        std::array<int, kPoints> y{};
    };

    std::string PointCommand(std::string_view command, bool writeLocked);

    Points m_stored;
    Points m_work;
};

}  // namespace z9sim
