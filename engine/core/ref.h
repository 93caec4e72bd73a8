#pragma once
#include <memory>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

// The handle for every cross-object reference: it reads as empty once its object is destroyed,
// so an unset slot and a destroyed target look the same. T may be an interface of an Object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(U* p) {
        if (p) {
            ptr_ = p;
            token_ = LifeOf(p);
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.get()) {
        if (ptr_) token_ = LifeOf(other.get());
    }

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <class U>
    static std::shared_ptr<LifeToken> LifeOf(U* p) {
        if constexpr (std::is_base_of_v<Object, U>) {
            return p->life();
        } else {
            // an interface pointer: the object behind it must be an Object
            auto* o = dynamic_cast<Object*>(p);
            return o ? o->life() : nullptr;
        }
    }

    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
