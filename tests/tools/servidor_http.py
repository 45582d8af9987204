# HTTP server for the tests: listens on a free loopback port (printed on the first line) and
# serves the files of <folder>. Each raw request target is appended as one line to <log>
# before it is answered. Paths beginning "/lento/" answer after 3 seconds (a client's time-out
# shorter than that gives up first); "/error500/" answers 500 with an HTML page; "/204/" answers
# 204 with no body; "/sinfin/" answers 200 with a PNG body that never ends (until the client
# hangs up); a missing file answers 404. A file's Content-Type comes from its extension ("application/json" for none;
# ".latin1" is JSON in ISO-8859-1, named in the Content-Type).
# Ends when stdin closes.
import http.server
import mimetypes
import os
import sys
import threading
import time
import urllib.parse

carpeta, registro = sys.argv[1], sys.argv[2]
cerrojo = threading.Lock()


class Manejador(http.server.BaseHTTPRequestHandler):
    def log_message(self, formato, *args):
        pass

    def responder(self, estado, cuerpo, tipo):
        self.send_response(estado)
        self.send_header("Content-Type", tipo)
        self.send_header("Content-Length", str(len(cuerpo)))
        self.end_headers()
        try:
            self.wfile.write(cuerpo)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_GET(self):
        with cerrojo, open(registro, "a", encoding="utf-8") as f:
            f.write(self.path + "\n")
        ruta = urllib.parse.unquote(self.path.split("?", 1)[0])
        if ruta.startswith("/lento/"):
            time.sleep(3)
            ruta = ruta[len("/lento"):]
        if ruta.startswith("/error500/"):
            self.responder(500, b"<html><body>Internal Server Error</body></html>", "text/html")
            return
        if ruta.startswith("/sinfin/"):
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.end_headers()
            bloque = b"\x89PNG\r\n\x1a\n" + bytes(65528)
            try:
                while True:
                    self.wfile.write(bloque)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
            return
        if ruta.startswith("/204/"):
            self.send_response(204)
            self.end_headers()
            return
        archivo = os.path.realpath(os.path.join(carpeta, ruta.lstrip("/")))
        if not archivo.startswith(os.path.realpath(carpeta) + os.sep) or not os.path.isfile(archivo):
            self.responder(404, b"<html><body>Not Found</body></html>", "text/html")
            return
        with open(archivo, "rb") as f:
            datos = f.read()
        if archivo.endswith(".latin1"):
            tipo = "application/json; charset=ISO-8859-1"
        else:
            tipo = mimetypes.guess_type(archivo)[0] or "application/json"
        self.responder(200, datos, tipo)


servidor = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Manejador)
servidor.daemon_threads = True
print(servidor.server_address[1], flush=True)
threading.Thread(target=servidor.serve_forever, daemon=True).start()
sys.stdin.read()
servidor.shutdown()
