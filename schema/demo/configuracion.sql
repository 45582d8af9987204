-- Demo configuration and users of one business database. Reads temp.demo_base (one row: the
-- database name, its point-of-sale number, business unit and point-of-sale code).

INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio) VALUES
  ('DATOS', 'TITULOCLIENTES', '1.1.3.01', 0),
  ('DATOS', 'TITULOPROVEEDORES', '2.1.1.01', 0),
  ('DATOS', 'SS_CONFIDENCIALIDAD', 'NO', 0),
  ('DATOS', 'PERIODO', '2026', 0),
  ('DATOS', 'CANTIDADDECIMALES', '2', 0),
  ('DATOS', 'CONDIVAEMPRESA', '1', 0),
  ('DATOS', 'TOP_DEFAULT', '1000', 0),
  ('DATOS', 'CLASEPRECIOVENTA', '1', 0),
  ('DATOS', 'DIGITOS_CUENTA', '4', 0),
  ('DATOS', 'DIGITOS_ARTICULO', '25', 0);

-- The usual VAT rates: general, reduced, increased and the two special ones. An article's rate
-- must be one of them.
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio) VALUES
  ('DATOS', 'PIVA', '21', 0),
  ('DATOS', 'PIVAREC', '10.5', 0),
  ('DATOS', 'PIVADIF', '27', 0),
  ('DATOS', 'PIVADIF1', '5', 0),
  ('DATOS', 'PIVADIF2', '2.5', 0);

-- A branch names its point of sale and sends by FTP; the head office only receives.
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio)
  SELECT 'DATOS', 'TPV_SUCURSAL', sucursal, 0 FROM temp.demo_base WHERE nombre <> 'CASA_CENTRAL'
  UNION ALL
  SELECT 'DATOS', 'TPV_CODIGO', trim(tpv), 0 FROM temp.demo_base WHERE nombre <> 'CASA_CENTRAL'
  UNION ALL
  SELECT 'DATOS', 'ENVIAFTPZEPHRAN', 'SI', 0 FROM temp.demo_base WHERE nombre <> 'CASA_CENTRAL';

INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR, UNegocio, verproforma, SISTEMA)
  SELECT 'ADMIN', 'ADMINISTRADORES', 1, unegocio, 0, 'KR482VD' FROM temp.demo_base
  UNION ALL
  SELECT 'VENDEDOR', 'VENTAS', 0, unegocio, 0, 'KR482VD' FROM temp.demo_base;

INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES
  ('ADMIN', 'KR482VD', 'INTERCAMBIO'), ('ADMIN', 'KR482VD', 'ENVIO'), ('VENDEDOR', 'KR482VD', 'ENVIO');
