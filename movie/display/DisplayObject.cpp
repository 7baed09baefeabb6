/*
 * Keeps a display object's children sorted by ascending depth, finds them by depth or name, and
 * walks parent links to build the stage transform and find the level root. InsertChild and
 * TakeChild keep the order that ChildAtDepth's binary search needs, and bump childVersion on each
 * change.
 */
#include "movie/display/DisplayObject.h"

#include <algorithm>

namespace swf {

DisplayObject* DisplayObject::ChildAtDepth(int d) const
{
    // lower_bound lands on the first child at or above d, which is a match only when its depth
    // equals d.
    auto it = std::lower_bound(children.begin(), children.end(), d,
                               [](const std::unique_ptr<DisplayObject>& c, int depth) { return c->depth < depth; });
    return it != children.end() && (*it)->depth == d ? it->get() : nullptr;
}

DisplayObject* DisplayObject::ChildByName(const QString& n, bool caseSensitive) const
{
    // A linear scan in depth order, so among duplicate names the lowest-depth child wins.
    for (const auto& c : children)
        if (c->name.compare(n, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

DisplayObject* DisplayObject::InsertChild(std::unique_ptr<DisplayObject> child)
{
    // upper_bound puts the child after any existing child at the same depth; duplicates are not
    // rejected.
    auto it = std::upper_bound(children.begin(), children.end(), child->depth,
                               [](int depth, const std::unique_ptr<DisplayObject>& c) { return depth < c->depth; });
    child->parent = this;
    DisplayObject* raw = child.get();
    children.insert(it, std::move(child));
    ++childVersion;
    return raw;
}

std::unique_ptr<DisplayObject> DisplayObject::TakeChild(DisplayObject* child)
{
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->get() != child)
            continue;
        std::unique_ptr<DisplayObject> out = std::move(*it);
        children.erase(it);
        out->parent = nullptr;
        ++childVersion;
        return out;
    }
    // A pointer that is not a child gives null and leaves childVersion unchanged.
    return nullptr;
}

QTransform DisplayObject::ToStage() const
{
    QTransform m = matrix;
    // Each ancestor's matrix multiplies on the right, because Qt maps row vectors; the object's
    // own matrix therefore applies first.
    for (const DisplayObject* p = parent; p; p = p->parent)
        m = m * p->matrix;
    return m;
}

DisplayObject* DisplayObject::Root()
{
    DisplayObject* o = this;
    // Stops at the first level root, which may be the object itself, or at the topmost ancestor if
    // no level is found.
    while (o->parent && o->level < 0)
        o = o->parent;
    return o;
}

}  // namespace swf
