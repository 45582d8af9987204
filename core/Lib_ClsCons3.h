#pragma once

#include "Coleccion.h"
#include "ObjetoGlobal.h"
#include "Valor.h"

#include <QString>
#include <QStringList>

#include <type_traits>

// The lookup engine: one program-wide instance, gConsulta. A caller sets CampoDevuelto (and
// Checks, UsaCantidades for several rows), calls ConsultaSearch and reads ValorDevuelto ("" when
// the operator cancelled), Valores and Cantidades. The methods reach the lookup windows through
// the engine installed in MotorConsultas.h; without one every lookup ends as a cancelled one.
class Lib_ClsCons3 {
public:
    // Initialize: the stock levels, the stock switch and the LIKE choice from the configuration.
    Lib_ClsCons3();
    ~Lib_ClsCons3();   // Terminate

    Valor StkNivel1, StkNivel2, StkNivel3, StkNivel4;   // 0 when the configuration gave ""
    QString MuestraStock;
    Coleccion CmpsDevueltos = NuevaColeccion();
    Coleccion Valores = NuevaColeccion();
    Coleccion Cantidades;                 // nothing until a list lookup hands its own over
    bool Checks = false;
    QString ValorDevuelto;                // the picked row's value of CampoDevuelto
    QString gConnString;                  // the business connection's string; never logged
    QString gRutaMascaraConsultas;        // full path of consultas.qrx
    bool gUsarMascarasConsultas = false;  // a bare table name takes its mask from the file
    bool UsaCantidades = false;
    QString CampoDevuelto;                // the column whose value the caller wants back
    // What the person chooses in the next ConsultaSearch's list, as its window's title; that
    // window then opens over the one the person works in. Forgotten after the lookup; empty:
    // the list's own title, at its own place.
    QString TituloLista;

    bool UsaLike() const { return usaLike_; }

    // The option lists: the options as one list or one by one. A "1" before an option of
    // CheckOpciones ticks it; the ticked texts come back in Valores and the answer is "".
    QString CheckOpciones(const QString& Titulo, Coleccion CmpsDevueltos, const QStringList& Opc);
    template <class... T>
        requires(sizeof...(T) != 1 || !(std::is_convertible_v<T, QStringList> && ...))
    QString CheckOpciones(const QString& Titulo, Coleccion cmps, const T&... opc)
    {
        return CheckOpciones(Titulo, std::move(cmps), QStringList{QString(opc)...});
    }
    QString MenuOpciones(const QString& Titulo, const QStringList& Opc);
    template <class... T>
        requires(sizeof...(T) != 1 || !(std::is_convertible_v<T, QStringList> && ...))
    QString MenuOpciones(const QString& Titulo, const T&... opc)
    {
        return MenuOpciones(Titulo, QStringList{QString(opc)...});
    }

    // The lookup over `sql`: a full SELECT or a bare table name. Where, CampoBusqueda and
    // CmpsDevueltos come back rewritten as the lookup leaves them. Raises nothing.
    void ConsultaSearch(const QString& sql, Coleccion& CmpsDevueltos, const QString& Clave, QString& CampoBusqueda,
                        QString& Where, const QString& SentenciaOpcional, bool TreeView,
                        const QString& ValoresDefault);
    // The same with every other argument empty: no collection, the list window.
    void ConsultaSearch(const QString& sql);

    // The line of a text file the operator picks; "" when none or when the file is missing.
    QString ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString& Separador = {});

private:
    bool usaLike_ = false;
};

// Program-wide, made on first use, never released before the end.
extern ObjetoGlobal<Lib_ClsCons3> gConsulta;
