/*
 * Objects carry their own count and delete themselves when it reaches zero. A new object starts
 * with one reference, which autorelease() hands to the shared pool and AutoreleasePool::clear()
 * later releases. RefPtr and RefVector pair each retain with one release, taking the new reference
 * before dropping the old wherever both could be the same object. The count is a plain integer, so
 * an object's references must not be changed from two threads at once.
 */
#pragma once
// Intrusive reference counting. `create()` functions hand back autoreleased
// objects: the pool drops its reference at the end of the frame, so an object
// survives only if a parent node, a RefPtr or a RefVector retained it.

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    // The count belongs to one object at one address, so copying is ruled out.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    // Virtual because release() deletes through a Ref pointer.
    virtual ~Ref();

    void retain() { ++referenceCount_; }
    // May delete the object, so a caller without another reference must not touch it afterwards.
    void release();
    // Leaves the count as it is and queues one later release. Each further call queues another,
    // which needs a reference of its own.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    // The creator's own reference. A new autoreleased object put in a RefPtr counts 2, then 1 once
    // the pool is drained.
    unsigned referenceCount_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    // Does not retain: the pool takes over a reference that already exists.
    void addObject(Ref* object) { objects_.push_back(object); }
    // Drains the pool; objects autoreleased while draining go to the next drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Owning pointer: retains what it holds.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : ptr_(p) { if (ptr_) ptr_->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    // The reference changes hands, so the count stays the same and the source is left null.
    RefPtr(RefPtr&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
    ~RefPtr() { if (ptr_) ptr_->release(); }
    RefPtr& operator=(const RefPtr& o) { reset(o.ptr_); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            if (ptr_) ptr_->release();
            ptr_ = std::exchange(o.ptr_, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* p) { reset(p); return *this; }
    void reset(T* p = nullptr) {
        // Retaining first matters when p is already held: a count of 1 goes to 2 and back to 1,
        // where the other order would delete the object.
        if (p) p->retain();
        if (ptr_) ptr_->release();
        ptr_ = p;
    }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    operator T*() const { return ptr_; }  // NOLINT: reads like a plain pointer

private:
    T* ptr_ = nullptr;
};

// A vector that holds a reference on each element.
template <class T>
class RefVector {
public:
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;

    RefVector() = default;
    RefVector(const RefVector& o) : items_(o.items_) { for (T* p : items_) p->retain(); }
    RefVector(RefVector&& o) noexcept : items_(std::move(o.items_)) { o.items_.clear(); }
    RefVector& operator=(const RefVector& o) {
        if (this != &o) {
            // Elements in both vectors must gain their new reference before clear() drops the old
            // one.
            for (T* p : o.items_) p->retain();
            clear();
            items_ = o.items_;
        }
        return *this;
    }
    RefVector& operator=(RefVector&& o) noexcept {
        if (this != &o) {
            clear();
            items_ = std::move(o.items_);
            o.items_.clear();
        }
        return *this;
    }
    ~RefVector() { clear(); }

    // The same object may be added twice; each slot holds its own reference.
    void pushBack(T* p) { assert(p); p->retain(); items_.push_back(p); }
    void insert(size_t index, T* p) { assert(p && index <= items_.size()); p->retain(); items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), p); }
    void erase(size_t index) {
        assert(index < items_.size());
        T* p = items_[index];
        // The slot goes before the release, so a destructor that looks at this vector no longer
        // finds the object.
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        p->release();
    }
    // Removes the first occurrence; returns whether it was there.
    bool eraseObject(T* p) {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i] == p) { erase(i); return true; }
        }
        return false;
    }
    void replace(size_t index, T* p) {
        assert(p && index < items_.size());
        p->retain();
        items_[index]->release();
        items_[index] = p;
    }
    void popBack() { assert(!items_.empty()); T* p = items_.back(); items_.pop_back(); p->release(); }
    void clear() {
        // Emptying items_ first means destructors run by these releases see an empty vector, not
        // half-released pointers.
        std::vector<T*> old;
        old.swap(items_);
        for (T* p : old) p->release();
    }
    // Only the pointers trade places, so no count changes. The indices are not checked.
    void swap(size_t a, size_t b) { std::swap(items_[a], items_[b]); }
    void reserve(size_t n) { items_.reserve(n); }

    T* at(size_t index) const { assert(index < items_.size()); return items_[index]; }
    T* front() const { return items_.front(); }
    T* back() const { return items_.back(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    bool contains(const T* p) const { for (T* q : items_) if (q == p) return true; return false; }
    // Index of the element, or -1.
    long getIndex(const T* p) const {
        for (size_t i = 0; i < items_.size(); ++i) if (items_[i] == p) return static_cast<long>(i);
        return -1;
    }
    const std::vector<T*>& data() const { return items_; }

    // These give access to the raw slots: reordering them keeps the counts right, but overwriting
    // one skips retain and release.
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    std::vector<T*> items_;
};

}  // namespace engine
