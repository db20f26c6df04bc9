#pragma once

#include <memory>

// A service the program reaches through an interface (message boxes, file dialogs,
// printing): the real implementation, made on first use, unless a test installed a
// replacement that answers without a display.
template <class Service, class Real> class ServiceSeam
{
public:
    Service& current()
    {
        if (installed_)
            return *installed_;
        if (!real_)
            real_ = std::make_unique<Real>();
        return *real_;
    }

    // nullptr goes back to the real implementation.
    void install(Service* replacement) { installed_ = replacement; }

private:
    Service* installed_ = nullptr;
    std::unique_ptr<Real> real_;
};
