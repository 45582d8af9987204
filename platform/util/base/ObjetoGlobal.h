#pragma once

#include <QCoreApplication>
#include <QObject>

#include <functional>
#include <memory>
#include <type_traits>

// Program-wide Qt objects are released, newest first, while the application object still
// exists: a main() calls this before its QApplication goes. Left to the exit handlers they
// could only be abandoned, since Qt cannot destroy them once the application is gone.
void LiberarObjetosGlobales();

namespace detalle {
void RegistrarObjetoGlobal(std::function<void()> liberar);
}

// A program-wide object: made, empty, the first time any code refers to it; Liberar()
// destroys it, and the next reference makes a fresh one. No code creates one explicitly.
//   extern ObjetoGlobal<Utilidades> gUtil;   ...   gUtil->Recortar(t, 5);
template <class T>
class ObjetoGlobal {
public:
    constexpr ObjetoGlobal() = default;
    ObjetoGlobal(const ObjetoGlobal&) = delete;
    ObjetoGlobal& operator=(const ObjetoGlobal&) = delete;

    ~ObjetoGlobal()
    {
        // At the end of the process a Qt object left alive cannot be destroyed once the
        // application object is gone: it ends with the process instead.
        if constexpr (std::is_base_of_v<QObject, T>) {
            if (!QCoreApplication::instance())
                (void)objeto_.release();
        }
    }

    T& operator*() { return Obtener(); }
    T* operator->() { return &Obtener(); }
    T& Obtener()
    {
        if (!objeto_) {
            objeto_ = std::make_unique<T>();
            if constexpr (std::is_base_of_v<QObject, T>) {
                if (!registrado_) {
                    registrado_ = true;
                    detalle::RegistrarObjetoGlobal([this] { Liberar(); });
                }
            }
        }
        return *objeto_;
    }

    bool Existe() const { return objeto_ != nullptr; }   // without creating it
    void Liberar() { objeto_.reset(); }

private:
    std::unique_ptr<T> objeto_;
    bool registrado_ = false;
};
