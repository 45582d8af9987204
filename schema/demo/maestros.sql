-- Demo master data, the same in every business database of the demo (head office and branches).
-- Codes of four characters are right-aligned with blanks ("   1"), article ids and barcodes in 25;
-- voucher types in the voucher-type tables are fitted to four ("  FC"). Texts carry accents, ñ,
-- ü, º, ª, ¿, ¡, apostrophes and commas on purpose: they must survive a round trip unchanged.

INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES
  ('   1', 'Activo'), ('   2', 'Suspendido'), ('   3', 'Dado de baja');

INSERT INTO TA_PAISES (CODIGO, DESCRIPCION, NACIONALIDAD) VALUES
  ('   1', 'Argentina', 'Argentina'), ('   2', 'España', 'Española'),
  ('   3', 'Perú', 'Peruana'), ('   4', 'Uruguay', 'Uruguaya');

INSERT INTO TA_TIPODOCUMENTO (CODIGO, DESCRIPCION) VALUES
  ('   1', 'D.N.I.'), ('   2', 'C.U.I.T.'), ('   3', 'Pasaporte'), ('   4', 'Cédula de identidad');

INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES
  ('   1', 'Administración'), ('   2', 'Ventas'), ('   3', 'Depósito y logística');

INSERT INTO TA_COMPROBANTES (CODIGO, TALONARIO, DESCRIPCION, LETRA, SIGNO) VALUES
  ('  FC', 1, 'Factura', 'A', 1), ('  NC', 1, 'Nota de crédito', 'A', -1),
  ('  TK', 1, 'Ticket', 'B', 1), ('  RC', 1, 'Recibo', 'X', -1),
  ('  RE', 1, 'Remito', 'R', 0), ('TKFC', 1, 'Ticket factura', 'B', 1);

INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, LETRA, PROXIMO_NUMERO, ELECTRONICO) VALUES
  ('  FC', 1, 'Factura electrónica', 'A', 1, 1), ('  FC', 2, 'Factura electrónica', 'B', 1, 1),
  ('  NC', 1, 'Nota de crédito electrónica', 'A', 1, 1), ('  TK', 1, 'Ticket de controlador fiscal', 'B', 1, 0),
  ('  RC', 1, 'Recibo', 'X', 1, 0), ('  RE', 1, 'Remito', 'R', 1, 0);

INSERT INTO V_TA_MOTIVOCPRA (IDMOTIVOCPRA, DESCRIPCION) VALUES
  ('   1', 'Reposición de mercadería'), ('   2', 'Compra de insumos'), ('   3', 'Importación');

INSERT INTO V_TA_MOTIVOVTA (IDMOTIVOVTA, DESCRIPCION) VALUES
  ('   1', 'Venta de mostrador'), ('   2', 'Venta telefónica'), ('   3', 'Pedido por correo electrónico');

INSERT INTO V_TA_MOTIVOSTOCK (IdMotivoStock, DESCRIPCION, SIGNO) VALUES
  ('   1', 'Venta', -1), ('   2', 'Compra', 1), ('   3', 'Ajuste por inventario', 1),
  ('   4', 'Devolución de cliente', 1);

INSERT INTO V_TA_UNIDAD (IdUnidad, DESCRIPCION) VALUES
  ('   1', 'Unidad'), ('   2', 'Kilogramo'), ('   3', 'Litro'), ('   4', 'Metro'), ('   5', 'Caja x 12');

INSERT INTO V_TA_UNIDADNEGOCIO (Codigo, DESCRIPCION, RAZON_SOCIAL, DOMICILIO, LOCALIDAD) VALUES
  ('   1', 'Casa Central', 'Comercial Ñandubay S.A.', 'Av. Corrientes 1234', 'Ciudad Autónoma de Buenos Aires'),
  ('   2', 'Sucursal Centro', 'Comercial Ñandubay S.A.', 'San Martín 450, 1º piso', 'Córdoba'),
  ('   3', 'Sucursal Güemes', 'Comercial Ñandubay S.A.', 'Pasaje O''Higgins 2ª cuadra', 'Salta');

INSERT INTO V_TA_CATEGORIA (IDCATEGORIA, DESCRIPCION) VALUES
  ('   1', 'Consumidor final'), ('   2', 'Responsable inscripto'), ('   3', 'Exento'),
  ('   4', 'Monotributista');

INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, DESCRIPCION, DIAS) VALUES
  ('   1', 'Contado', 0), ('   2', 'Cuenta corriente a 30 días', 30), ('   3', 'Cuenta corriente a 60 días', 60);

INSERT INTO V_TA_PERCEPCION (IDPERCEPCION, DESCRIPCION, ALICUOTA) VALUES
  ('   1', 'Percepción Ingresos Brutos', 3), ('   2', 'Percepción de IVA', 1.5);

INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES
  ('   1', 'Banco de la Nación Argentina'), ('   2', 'Banco de Galicia y Buenos Aires'),
  ('   3', 'Banco de la Provincia de Córdoba');

INSERT INTO V_TA_VENDEDORES (idvendedor, NOMBRE, COMISION, UNEGOCIO) VALUES
  ('   1', 'Peña, Ñusta', 1.5, '   1'),
  ('   2', 'Pérez, Juan Martín', 2.5, '   2'),
  ('   3', 'Núñez, María José', 2.5, '   2'),
  ('   4', 'O''Connor, Patricio', 3, '   3'),
  ('   5', 'Güiraldes, Ricardo', 3, '   3');

INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION, UNEGOCIO) VALUES
  ('   1', 'Depósito central', '   1'), ('   2', 'Depósito Sucursal Centro', '   2'),
  ('   3', 'Depósito Sucursal Güemes', '   3');

INSERT INTO V_TA_CAJAS (IDCajas, Descripcion, UNEGOCIO) VALUES
  ('   1', 'Caja principal', '   1'), ('   2', 'Caja Centro Nº 1', '   2'), ('   3', 'Caja Güemes Nº 1', '   3');

INSERT INTO V_TA_FAMILIAS (IdFamilia, DESCRIPCION) VALUES
  ('01', 'Almacén'), ('0101', 'Yerbas, cafés y tés'), ('0102', 'Aceites y aderezos'),
  ('02', 'Bebidas'), ('0201', 'Vinos'), ('03', 'Limpieza'), ('04', 'Ferretería');

INSERT INTO V_TA_RUBROS (IdRubro, DESCRIPCION) VALUES
  ('   1', 'Almacén'), ('   2', 'Bebidas'), ('   3', 'Limpieza'), ('   4', 'Perfumería'),
  ('   5', 'Ferretería');

INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES
  ('   1', 'La Ñata'), ('   2', 'Don Güemes'), ('   3', 'El Ombú'), ('   4', 'Mañanita'),
  ('   5', 'D''Angelo'), ('   6', 'Genérica');

-- Accounts: customers under 1.1.3.01 (the customer title), suppliers under 2.1.1.01.
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista, EsResumen, Imputable, Nivel) VALUES
  ('1',             'ACTIVO', NULL, 1, 0, 1),
  ('1.1.1.01',      'Caja', NULL, 0, 1, 4),
  ('1.1.1.02',      'Banco de la Nación, cuenta corriente', NULL, 0, 1, 4),
  ('1.1.3.01',      'Deudores por ventas', NULL, 1, 0, 4),
  ('1.1.3.01.0000', 'Consumidor final', 'CL', 0, 1, 5),
  ('1.1.3.01.0001', 'Pérez, Juan Martín', 'CL', 0, 1, 5),
  ('1.1.3.01.0002', 'O''Brien Ñandú S.R.L.', 'CL', 0, 1, 5),
  ('1.1.3.01.0003', 'Almacén El Ñandú', 'CL', 0, 1, 5),
  ('1.1.3.01.0004', 'Güemes e Hijos S.A.', 'CL', 0, 1, 5),
  ('1.1.3.01.0005', 'Muñoz, María Ángeles', 'CL', 0, 1, 5),
  ('1.1.3.01.0006', 'La Cigüeña Feliz', 'CL', 0, 1, 5),
  ('1.1.3.01.0007', 'D''Alessandro, Lucía', 'CL', 0, 1, 5),
  ('1.1.3.01.0008', 'Distribuidora Río Paraná', 'CL', 0, 1, 5),
  ('1.1.3.01.0009', 'Peña & Asociados', 'CL', 0, 1, 5),
  ('1.1.3.01.0010', 'Farmacia ¿Por qué no?', 'CL', 0, 1, 5),
  ('1.1.3.01.0011', '¡Todo Barato! Supermercado', 'CL', 0, 1, 5),
  ('1.1.3.01.0012', 'Sastrería 1º de Mayo', 'CL', 0, 1, 5),
  ('1.1.3.01.0013', 'Mercería 2ª Generación', 'CL', 0, 1, 5),
  ('1.1.4.01',      'IVA crédito fiscal', NULL, 0, 1, 4),
  ('1.1.5.01',      'Mercaderías', NULL, 0, 1, 4),
  ('2.1.1.01',      'Proveedores', NULL, 1, 0, 4),
  ('2.1.1.01.0001', 'Molinos Ñuñoa S.A.', 'PR', 0, 1, 5),
  ('2.1.1.01.0002', 'Distribuidora L''Étoile', 'PR', 0, 1, 5),
  ('2.1.1.01.0003', 'Bodega Güemes', 'PR', 0, 1, 5),
  ('2.1.1.01.0004', 'Cooperativa Láctea Nº 5', 'PR', 0, 1, 5),
  ('2.1.3.01',      'IVA débito fiscal', NULL, 0, 1, 4),
  ('4.1.1.01',      'Ventas de mercaderías', NULL, 0, 1, 4),
  ('5.1.1.01',      'Costo de mercaderías vendidas', NULL, 0, 1, 4);

INSERT INTO MA_CUENTASADIC (CODIGO, RAZON_SOCIAL, CUIT, CONDIVA, DOMICILIO, LOCALIDAD, TELEFONO, EMAIL)
  SELECT CODIGO, DESCRIPCION,
         printf('%s-%08d-%d', CASE WHEN TipoVista = 'PR' THEN '30' ELSE '20' END,
                10000000 + CAST(substr(CODIGO, 10) AS int) * 1234567 % 80000000,
                CAST(substr(CODIGO, 10) AS int) % 10),
         CASE WHEN CAST(substr(CODIGO, 10) AS int) % 3 = 0 THEN 1 ELSE 2 END,
         CASE CAST(substr(CODIGO, 10) AS int) % 4
           WHEN 0 THEN 'Av. Belgrano 1520, 2º "B"'
           WHEN 1 THEN 'Calle Ñandubay 33'
           WHEN 2 THEN 'Pasaje D''Elía 7'
           ELSE 'Ruta 9, km 1.234' END,
         CASE CAST(substr(CODIGO, 10) AS int) % 3
           WHEN 0 THEN 'Córdoba' WHEN 1 THEN 'San Miguel de Tucumán' ELSE 'Neuquén' END,
         printf('0351-%07d', 4000000 + CAST(substr(CODIGO, 10) AS int) * 1111),
         CASE WHEN TipoVista = 'PR' THEN 'proveedor' ELSE 'cliente' END || substr(CODIGO, 10)
           || '@ejemplo.com.ar'
    FROM MA_CUENTAS
   WHERE TipoVista IN ('CL', 'PR') AND substr(CODIGO, 10) <> '0000';

INSERT INTO MA_CUENTASSUC (CODIGO, SUCURSAL, DOMICILIO, LOCALIDAD, TELEFONO) VALUES
  ('1.1.3.01.0004', 1, 'Güemes 100', 'Salta', '0387-4210000'),
  ('1.1.3.01.0004', 2, 'Belgrano 2200, local 3', 'Jujuy', '0388-4220000'),
  ('1.1.3.01.0008', 1, 'Costanera Río Paraná 1', 'Rosario', '0341-4400000');

INSERT INTO MA_CLIENTES (Codigo, Codigo_sucursal, Razon_Social, CUIT, Domicilio, Localidad, Telefono, Email)
  SELECT c.CODIGO, '   1', c.DESCRIPCION, a.CUIT, a.DOMICILIO, a.LOCALIDAD, a.TELEFONO, a.EMAIL
    FROM MA_CUENTAS c LEFT JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO
   WHERE c.TipoVista = 'CL';

INSERT INTO MA_PROVEEDORES (Codigo, Razon_Social, CUIT, Domicilio, Localidad, Telefono)
  SELECT c.CODIGO, c.DESCRIPCION, a.CUIT, a.DOMICILIO, a.LOCALIDAD, a.TELEFONO
    FROM MA_CUENTAS c LEFT JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO
   WHERE c.TipoVista = 'PR';

INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA], CERRADO) VALUES
  (2025, 'Ejercicio 2025', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 1),
  (2026, 'Ejercicio 2026', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 0);

-- Articles: forty, ids 1001 to 1040 right-aligned in 25, EAN-13 barcodes right-aligned in 25.
CREATE TEMP TABLE demo_articulo (n int PRIMARY KEY, descripcion text, unidad text, rubro text,
                                 marca text, familia text, costo real);
INSERT INTO demo_articulo VALUES
  ( 1, 'Yerba mate La Ñata 1 kg', '   2', '   1', '   1', '0101', 1850.40),
  ( 2, 'Yerba mate Don Güemes 500 g', '   2', '   1', '   2', '0101', 980.15),
  ( 3, 'Café molido Mañanita 250 g', '   1', '   1', '   4', '0101', 1420.00),
  ( 4, 'Té en saquitos x 25 ¡Oferta!', '   1', '   1', '   6', '0101', 410.55),
  ( 5, 'Aceite de girasol 1,5 l', '   3', '   1', '   3', '0102', 2105.90),
  ( 6, 'Aceite de oliva extra virgen 500 ml', '   3', '   1', '   5', '0102', 4890.00),
  ( 7, 'Mayonesa D''Angelo 250 g', '   1', '   1', '   5', '0102', 760.25),
  ( 8, 'Vinagre de manzana 1 l', '   3', '   1', '   6', '0102', 520.80),
  ( 9, 'Harina 000 El Ombú 1 kg', '   2', '   1', '   3', '01', 690.00),
  (10, 'Azúcar común 1 kg', '   2', '   1', '   6', '01', 870.45),
  (11, 'Fideos tirabuzón 500 g', '   1', '   1', '   4', '01', 615.30),
  (12, 'Arroz largo fino 1 kg', '   2', '   1', '   3', '01', 1120.10),
  (13, 'Dulce de leche La Ñata 400 g', '   1', '   1', '   1', '01', 1345.60),
  (14, 'Galletitas de agua x 3', '   1', '   1', '   4', '01', 980.00),
  (15, 'Ñoquis de papa 1 kg', '   2', '   1', '   6', '01', 1560.75),
  (16, 'Vino tinto Malbec 750 ml', '   3', '   2', '   2', '0201', 3250.00),
  (17, 'Vino blanco Torrontés 750 ml', '   3', '   2', '   2', '0201', 2980.50),
  (18, 'Agua mineral sin gas 2 l', '   3', '   2', '   6', '02', 640.00),
  (19, 'Gaseosa cola 2,25 l', '   3', '   2', '   6', '02', 1890.00),
  (20, 'Jugo de naranja 1 l', '   3', '   2', '   4', '02', 1100.35),
  (21, 'Cerveza rubia 1 l', '   3', '   2', '   3', '02', 1750.00),
  (22, 'Soda en sifón 2 l', '   3', '   2', '   6', '02', 480.20),
  (23, 'Lavandina 1 l', '   3', '   3', '   6', '03', 540.90),
  (24, 'Detergente limón 750 ml', '   3', '   3', '   3', '03', 1230.00),
  (25, 'Jabón en polvo 3 kg', '   2', '   3', '   3', '03', 5890.00),
  (26, 'Esponja doble uso x 3', '   1', '   3', '   6', '03', 720.40),
  (27, 'Trapo de piso gris', '   1', '   3', '   6', '03', 890.00),
  (28, 'Limpiador cremoso 500 ml', '   3', '   3', '   4', '03', 1340.55),
  (29, 'Shampoo 400 ml', '   3', '   4', '   5', NULL, 2410.00),
  (30, 'Jabón de tocador x 3', '   1', '   4', '   5', NULL, 1160.70),
  (31, 'Crema dental 90 g', '   1', '   4', '   4', NULL, 980.90),
  (32, 'Desodorante en aerosol 150 ml', '   1', '   4', '   5', NULL, 2150.00),
  (33, 'Pilas AA x 4', '   1', '   5', '   6', '04', 2890.30),
  (34, 'Lámpara LED 9 W', '   1', '   5', '   3', '04', 1450.00),
  (35, 'Cinta aisladora 20 m', '   4', '   5', '   6', '04', 610.00),
  (36, 'Tornillos 4 x 40 (caja x 100)', '   5', '   5', '   6', '04', 1980.00),
  (37, 'Pegamento universal 25 ml', '   1', '   5', '   5', '04', 870.15),
  (38, 'Cable bipolar 2 x 1,5 mm', '   4', '   5', '   3', '04', 1320.00),
  (39, 'Candado de bronce 40 mm', '   1', '   5', '   2', '04', 4100.00),
  (40, 'Cinta métrica 5 m ¿la última?', '   1', '   5', '   6', '04', 2275.80);

INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA, IDUNIDAD, UD_TTE, IDRUBRO, IDTIPO,
                            IDFAMILIA, COSTO, PRECIO1, PRECIO2, TASAIVA, CODIGOARTPROVEEDOR,
                            CUENTAPROVEEDOR)
  SELECT printf('%25d', 1000 + n), descripcion, printf('%25s', '7790' || printf('%09d', n * 7919)),
         unidad, unidad, rubro, marca, familia, costo, round(costo * 1.45, 2), round(costo * 1.30, 2),
         CASE WHEN rubro = '   1' AND n % 4 = 0 THEN 10.5 ELSE 21 END,
         printf('%25s', 'P-' || printf('%05d', n * 13)),
         '2.1.1.01.000' || (1 + n % 4)
    FROM demo_articulo;

INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE) VALUES
  ('   1', 'V', 'Lista general'), ('   2', 'V', 'Lista mayorista'), ('   1', 'C', 'Lista de compra');

INSERT INTO V_MA_PRECIOS (IDLISTA, TipoLista, IDARTICULO, NOMBRE, COSTO, PRECIO1, IDMONEDA, IDUNIDAD)
  SELECT l.IDLISTA, l.TIPOLISTA, a.IDARTICULO, l.NOMBRE, a.COSTO,
         CASE WHEN l.TIPOLISTA = 'C' THEN a.COSTO WHEN l.IDLISTA = '   1' THEN a.PRECIO1 ELSE a.PRECIO2 END,
         '   1', a.IDUNIDAD
    FROM V_MA_PRECIOSCAB l CROSS JOIN V_MA_ARTICULOS a
   ORDER BY l.IDLISTA, l.TIPOLISTA, a.IDARTICULO;

INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE, PARATODOS) VALUES
  (printf('%25d', 1036), '   5', '   1', 100, '0'),
  (printf('%25d', 1001), '   2', '   1', 1, '0'),
  (printf('%25d', 1018), '   5', '   1', 12, '1');

-- Points of sale that send to the head office: branch code "-" database name is the route of
-- their requests and of their folder on the transfer server.
INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SUCURSAL, DBNAME, UNEGOCIO, Franquicia, intervalo, CONECTADO) VALUES
  ('   2', 'Sucursal Centro', '0002', 'SUCURSAL1', '   2', 'NO', '60', 1),
  ('   3', 'Sucursal Güemes', '0003', 'SUCURSAL2', '   3', 'NO', '60', 1);

INSERT INTO TA_MENU (Menu, Clave, Proceso, Nombre) VALUES
  ('PRINCIPAL', 'INTERCAMBIO', 'INTERCAMBIO', 'Intercambio de información'),
  ('PRINCIPAL', 'ENVIO', 'CORVEXA4', 'Envío de información a casa central');
