// Intrusive reference counting: every engine object derives from Ref, and RefPtr<T> holds one.
//
// A new object starts with a count of 0; the first RefPtr (or a parent's addChild) takes it to 1.
// Factories `T::create(...)` return RefPtr<T>. There is no autorelease pool: an object whose last
// holder lets go is deleted at once, so code that may drop the last reference to `this` during a
// call keeps a RefPtr to itself for the length of that call. A singleton that derives from Ref is held
// by Singleton<T> (engine/base/Singleton.h), so a scheduler or dispatcher letting go never deletes it.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>

namespace glimbo {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    void release() {
        assert(refCount_ > 0 && "release() without a matching retain()");
        if (--refCount_ == 0) delete this;
    }
    int referenceCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    int refCount_ = 0;
};

template <typename T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : object_(object) { retainObject(); }
    RefPtr(const RefPtr& other) : object_(other.object_) { retainObject(); }
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename U> RefPtr(const RefPtr<U>& other) : object_(other.get()) { retainObject(); }
    ~RefPtr() { releaseObject(); }

    RefPtr& operator=(const RefPtr& other) {
        RefPtr(other).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr(std::move(other)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* object) {
        RefPtr(object).swap(*this);
        return *this;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    // Only a RefPtr that lives on converts: `Node* n = Node::create();` would keep a deleted node.
    operator T*() const& { return object_; }
    operator T*() const&& = delete;
    explicit operator bool() const { return object_ != nullptr; }

    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }

private:
    void retainObject() {
        if (object_) object_->retain();
    }
    void releaseObject() {
        if (object_) object_->release();
    }

    T* object_ = nullptr;
};

// A hold on `object` if it is a counted engine object, for dispatchers that must keep their handlers
// alive until a dispatch is over. An object that nobody counts yet (one on the stack, say) is left
// alone: holding it would delete it on release.
template <typename T> RefPtr<Ref> holdIfCounted(T* object) {
    Ref* ref = dynamic_cast<Ref*>(object);
    return ref && ref->referenceCount() > 0 ? RefPtr<Ref>(ref) : RefPtr<Ref>();
}

template <typename T, typename... Args> RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

} // namespace glimbo
