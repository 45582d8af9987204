#pragma once

#include "ObjetoGlobal.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace ado {
class Field;
class Recordset;
}

// Data-entry support for a window's indexed set of text boxes (txtFields): each box carries
// the column it shows in its "DataField" property. Program-wide as gCampos.
class AyudaCampos {
public:
    using Controles = std::vector<QWidget*>;
    template <class W>
    static Controles ComoControles(const std::vector<W*>& cuadros)
    {
        return Controles(cuadros.begin(), cuadros.end());
    }

    // The position of the box bound to `campo` (letter case ignored), -1 when none is.
    int IndiceCampo(const QString& campo, const Controles& cuadros) const;
    template <class W>
    int IndiceCampo(const QString& campo, const std::vector<W*>& cuadros) const
    {
        return IndiceCampo(campo, ComoControles(cuadros));
    }

    // Each bound box shows NuloATexto of its column of the current row, a number in the
    // regional form (Regional.h); boxes whose column the recordset lacks are left alone.
    // Error 3021 when there is no current row.
    void MostrarRegistro(const Controles& cuadros, ado::Recordset& rs) const;
    template <class W>
    void MostrarRegistro(const std::vector<W*>& cuadros, ado::Recordset& rs) const
    {
        MostrarRegistro(ComoControles(cuadros), rs);
    }

    // Window and box set-up at load: the windows set themselves up; nothing is left to do.
    void PrepararFormulario(QWidget*) const {}
    void PrepararCampo(QWidget*) const {}
    // Binds one box to a column: a text column limits the box to its DefinedSize, and the
    // column's type (the "TipoCampo" property) tells FiltrarTecla what the box takes.
    void PrepararCampo(QWidget* cuadro, const ado::Field& campo) const;
    // The same for every bound box, with the columns of `tabla` read through a connection
    // opened with `cadenaConexion`.
    void PrepararCampos(const Controles& cuadros, const QString& tabla,
                        const QString& cadenaConexion) const;
    template <class W>
    void PrepararCampos(const std::vector<W*>& cuadros, const QString& tabla,
                        const QString& cadenaConexion) const
    {
        PrepararCampos(ComoControles(cuadros), tabla, cadenaConexion);
    }

    // Keys that move to the next field: Enter and Down.
    bool EsTeclaAvance(int tecla) const;
    // Moves the focus from `desde` (the focused widget when null) to the next box of its
    // window in tab order; Up or Shift moves it to the previous one.
    void PasarFoco(int tecla, int shift = 0, QWidget* desde = nullptr) const;
    // Filters a typed character (KeyAscii; 0 drops it): a date box (its DataField holds
    // "FECHA", or its column is a date) takes digits and "/"; a numeric box digits, a sign
    // and the decimal marks; control keys always pass; other boxes take anything.
    void FiltrarTecla(const QWidget* cuadro, int& keyAscii) const;
};

extern ObjetoGlobal<AyudaCampos> gCampos;
