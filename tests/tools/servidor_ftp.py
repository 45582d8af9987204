# FTP server for the tests: serves <root> on a free loopback port to one user with every
# right, prints the port on its first line and runs until its standard input closes. An
# optional fourth argument limits downloads to that many bytes a second, a fifth uploads.
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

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
servidor = FTPServer(("127.0.0.1", 0), FTPHandler)
print(servidor.socket.getsockname()[1], flush=True)


def vigilar_entrada():
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=vigilar_entrada, daemon=True).start()
servidor.serve_forever()
