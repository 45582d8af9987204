#include "Empaquetado.h"

#include "ArchivosTexto.h"
#include "Carpetas.h"
#include "ErrorVB.h"
#include "Procesos.h"
#include "Utilidades.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

bool EsSeparador(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

} // namespace

QString CarpetaPaqueteEnvio(const QString& destino)
{
    return Utilidades().ConBarra(destino) + NombreCarpetaPaquete;
}

QString CodificaRuta(const QString& ruta)
{
    QString s = ruta;
    qsizetype p = 0;
    for (;;) {
        const qsizetype b = s.indexOf(QLatin1Char(' '), p);
        if (b <= 0)
            return s;
        qsizetype q = b;
        while (q >= 0 && !EsSeparador(s.at(q)))
            --q;
        if (q < 0)
            return s;   // a relative path: nothing to quote against
        s.insert(q + 1, QLatin1Char('"'));
        qsizetype r = b + 1;
        while (r < s.size() && !EsSeparador(s.at(r)))
            ++r;
        if (r >= s.size())
            return s;
        s.insert(r, QLatin1Char('"'));
        p = r + 1;
    }
}

void BorrarZipAnterior(const QString& carpeta)
{
    for (const QString& ruta : BuscarArchivos(carpeta, QStringLiteral("Archivos.zip")))
        QFile::remove(ruta);
}

QString MarcaVuelta(int& contador)
{
    static const char* const marcas[] = {"\u00B7", "\u00B0", "o", "O", "0"};
    if (contador >= 5) {
        contador = 0;
        return QStringLiteral("@");
    }
    return QString::fromUtf8(marcas[contador++]);
}

bool Empaquetar(const PedidoEmpaquetado& pedido, const std::function<void()>& cadaSegundo, QString& motivo)
{
    motivo.clear();
    const QString lista = EnCarpeta(pedido.carpetaTrabajo, QStringLiteral("lista.lst"));
    // Written whole or the packing stops here with its cause: an archiver given a list it
    // cannot read fails later without saying why.
    try {
        EscribirLineas(lista, {Utilidades().ConBarra(pedido.carpetaPaquete) + QStringLiteral("*.DAT")});
    } catch (const ErrorVB& e) {
        motivo = e.Descripcion();
        return false;
    }
    if (QFileInfo::exists(pedido.rutaArchivo) && !QFile::remove(pedido.rutaArchivo)) {
        motivo = QStringLiteral("no se puede reemplazar ") + pedido.rutaArchivo;
        return false;
    }
    if (pedido.rutaRar.isEmpty()) {
        motivo = QStringLiteral("no se encontro el compresor");
        return false;
    }

    QTimer reloj;
    reloj.setInterval(1000);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (cadaSegundo)
            cadaSegundo();
    });
    reloj.start();
    int codigo = -1;
    QString mensaje, razon;
    const bool corrio = EjecutarYEsperar(
        {pedido.rutaRar, QStringLiteral("a"), pedido.rutaArchivo, QLatin1Char('@') + lista}, mensaje, &codigo, &razon);
    reloj.stop();

    // A failure leaves no archive: what an archiver left behind is nothing to send.
    const auto fallo = [&](const QString& porque) {
        motivo = porque;
        QFile::remove(pedido.rutaArchivo);
        return false;
    };
    if (!corrio)
        return fallo(mensaje);
    if (codigo != 0)
        return fallo(QStringLiteral("el compresor termino con el estado ") + QString::number(codigo) +
                     (razon.isEmpty() ? QString() : QStringLiteral(" (") + razon + QLatin1Char(')')));
    const QFileInfo archivo(pedido.rutaArchivo);
    if (!archivo.isFile() || archivo.size() == 0)
        return fallo(QStringLiteral("no se escribio el archivo comprimido"));
    // Only an archive read back whole is sent: every entry read again and checked against its
    // header. One the disk took short never leaves, and the send's marks are undone.
    razon.clear();
    if (!EjecutarYEsperar({pedido.rutaRar, QStringLiteral("t"), pedido.rutaArchivo}, mensaje, &codigo, &razon))
        return fallo(mensaje);
    if (codigo != 0)
        return fallo(QStringLiteral("el archivo comprimido no se pudo leer entero") +
                     (razon.isEmpty() ? QString() : QStringLiteral(" (") + razon + QLatin1Char(')')));
    return true;
}
