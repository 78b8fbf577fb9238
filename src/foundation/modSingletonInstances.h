#pragma once
// The accessors of the program's single instances live with their classes' libraries
// (namespace modSingletonInstances). Each is built on singleInstance<T>(): the
// instance is stored only once its constructor has returned, a constructor that
// throws is tried again on the next call, and first calls from two threads still
// create one instance.
#include <memory>

namespace modSingletonInstances {

template <typename T>
std::shared_ptr<T> singleInstance()
{
    static const std::shared_ptr<T> instance = std::make_shared<T>();
    return instance;
}

}  // namespace modSingletonInstances
