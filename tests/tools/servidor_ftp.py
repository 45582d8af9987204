# FTP server for the tests: serves <root> on a free loopback port to one user with every
# right, prints the port on its first line and runs until its standard input closes. An
# optional fourth argument limits downloads to that many bytes a second, a fifth uploads.
# A sixth makes the data connection a slow line of that many bytes a second each way, and a
# seventh silences that line for good after so many bytes of a transfer; with an eighth "1"
# the whole server stops there instead, as a stopped process does: the kernel still takes what
# fits in its buffers, and nothing answers on any connection; with "2" the server drops the data
# connection there instead, as a line that breaks. A ninth names commands, joined by
# ",", that the server does not know (it answers them 500), as a server that offers less does.
import os
import socket
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.log import logger
from pyftpdlib.servers import FTPServer


class LineaLenta(DTPHandler):
    """Moves a small step every twentieth of a second, through kernel buffers too small to hide
    the pace from the client; after `corte` bytes (when > 0) it moves nothing more and keeps
    the connection open, or with `congela` stops the whole server."""
    ritmo = 0
    corte = 0
    congela = False
    corta = False
    paso = 0.05

    def __init__(self, sock, cmd_channel):
        for opcion in (socket.SO_RCVBUF, socket.SO_SNDBUF):
            sock.setsockopt(socket.SOL_SOCKET, opcion, 4096)
        super().__init__(sock, cmd_channel)
        self.ac_in_buffer_size = self.ac_out_buffer_size = max(1, int(self.ritmo * self.paso))
        self._movidos = 0
        self._pausa = None

    def use_sendfile(self):
        return False

    def recv(self, buffer_size):
        datos = super().recv(buffer_size)
        self._pausar(len(datos))
        return datos

    def send(self, datos):
        enviados = super().send(datos)
        self._pausar(enviados)
        return enviados

    def _pausar(self, movidos):
        if movidos <= 0 or self._closed:
            return
        self._movidos += movidos
        self.del_channel()
        if self.corte and self._movidos >= self.corte:
            if self.congela:
                # Until standard input closes, which ends the process from its own thread.
                threading.Event().wait()
            if self.corta:
                self._resp = ("426 Transfer aborted; connection dropped.", logger.debug)
                self.socket.shutdown(socket.SHUT_RDWR)
                self.close()
            return
        self._pausa = self.ioloop.call_later(self.paso, self._seguir, _errback=self.handle_error)

    def _seguir(self):
        self.add_channel(events=self.ioloop.READ if self.receive else self.ioloop.WRITE)

    def close(self):
        if self._pausa is not None and not self._pausa.cancelled:
            self._pausa.cancel()
        super().close()


raiz, usuario, clave = sys.argv[1:4]
autorizador = DummyAuthorizer()
autorizador.add_user(usuario, clave, raiz, perm="elradfmwMT")
FTPHandler.authorizer = autorizador
FTPHandler.banner = "prueba"
FTPHandler.auth_failed_timeout = 0  # answer a wrong password at once
if len(sys.argv) > 4 and int(sys.argv[4]) > 0:
    ThrottledDTPHandler.write_limit = int(sys.argv[4])
    FTPHandler.dtp_handler = ThrottledDTPHandler
if len(sys.argv) > 5 and int(sys.argv[5]) > 0:
    ThrottledDTPHandler.read_limit = int(sys.argv[5])
    FTPHandler.dtp_handler = ThrottledDTPHandler
if len(sys.argv) > 6 and int(sys.argv[6]) > 0:
    LineaLenta.ritmo = int(sys.argv[6])
    LineaLenta.corte = int(sys.argv[7]) if len(sys.argv) > 7 else 0
    LineaLenta.congela = len(sys.argv) > 8 and sys.argv[8] == "1"
    LineaLenta.corta = len(sys.argv) > 8 and sys.argv[8] == "2"
    FTPHandler.dtp_handler = LineaLenta
if len(sys.argv) > 9 and sys.argv[9]:
    desconocidas = set(sys.argv[9].upper().split(","))
    FTPHandler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in desconocidas}
servidor = FTPServer(("127.0.0.1", 0), FTPHandler)
print(servidor.socket.getsockname()[1], flush=True)


def vigilar_entrada():
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=vigilar_entrada, daemon=True).start()
servidor.serve_forever()
