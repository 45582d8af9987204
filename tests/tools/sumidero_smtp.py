# SMTP sink for the tests: listens on a free loopback port (printed on the first line), takes
# every message for any recipient except those whose address begins with "rechazo", and
# writes each one, decoded, as JSON into <folder>/mensaje-<n>.json (the raw text as .eml).
# It answers the DATA command only after the file is written, and then prints the file's base
# name on a line of its own, so a test can wait for a message. Ends when stdin closes.
import asyncio
import base64
import email
import email.policy
import json
import os
import sys
import threading

from aiosmtpd.smtp import SMTP

carpeta = sys.argv[1]
contador = 0


class Sumidero:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("rechazo"):
            return "550 5.1.1 no such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        global contador
        contador += 1
        crudo = envelope.original_content or envelope.content
        mensaje = email.message_from_bytes(crudo, policy=email.policy.default)
        cuerpo = mensaje.get_body(preferencelist=("plain",))
        adjuntos = [
            {"nombre": p.get_filename(), "datos": base64.b64encode(p.get_payload(decode=True)).decode()}
            for p in mensaje.iter_attachments()
        ]
        datos = {
            "remitente": envelope.mail_from,
            "destinatarios": envelope.rcpt_tos,
            "para": str(mensaje["To"]),
            "asunto": str(mensaje["Subject"]),
            "cuerpo": cuerpo.get_content() if cuerpo is not None else None,
            "adjuntos": adjuntos,
        }
        base = os.path.join(carpeta, "mensaje-%d" % contador)
        with open(base + ".eml", "wb") as f:
            f.write(crudo)
        with open(base + ".json", "w", encoding="utf-8") as f:
            json.dump(datos, f)
        print("mensaje-%d" % contador, flush=True)
        return "250 OK"


async def principal():
    bucle = asyncio.get_running_loop()
    servidor = await bucle.create_server(
        lambda: SMTP(Sumidero(), decode_data=False, enable_SMTPUTF8=True), "127.0.0.1", 0)
    print(servidor.sockets[0].getsockname()[1], flush=True)
    fin = asyncio.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), bucle.call_soon_threadsafe(fin.set)),
                     daemon=True).start()
    await fin.wait()
    servidor.close()


asyncio.run(principal())
