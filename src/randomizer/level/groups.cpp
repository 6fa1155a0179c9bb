/*
 * Splits a mask into connected groups by flood fill, each started from the next cell that a
 * row-by-row scan still finds set. find_groups takes the mask by value, so gather can erase cells
 * without changing the caller's.
 */
#include "randomizer/level/groups.h"

#include <algorithm>

namespace stagegen {
namespace {

/// Takes the group's cells out of `members`.
Group gather(Mask& members, Cell first, Neighbours neighbours) {
    // The top needs no later update, because the scan meets a group's highest row first.
    Group group{{first}, first.row, first.row, first.column, first.column};
    members.set(first, 0);
    // The cell list doubles as the queue, and clearing a cell as it is pushed keeps it from being
    // queued twice.
    for (std::size_t next = 0; next < group.cells.size(); ++next) {
        const Cell at = group.cells[next];
        group.bottom = std::max(group.bottom, at.row);
        group.left = std::min(group.left, at.column);
        group.right = std::max(group.right, at.column);
        for_each_cell({at.row - 1, at.column - 1, 3, 3}, [&](int row, int column) {
            const bool diagonal = row != at.row && column != at.column;
            if (!members.get(row, column) || (diagonal && neighbours == Neighbours::Four)) return;
            members.set(row, column, 0);
            group.cells.push_back({row, column});
        });
    }
    return group;
}

}  // namespace

std::vector<Group> find_groups(Mask members, Neighbours neighbours) {
    std::vector<Group> groups;
    for_each_cell(members.whole(), [&](int row, int column) {
        if (members.get(row, column)) groups.push_back(gather(members, {row, column}, neighbours));
    });
    return groups;
}

}  // namespace stagegen
