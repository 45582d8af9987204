-- Demo movements of one branch, all dated November 2026 and none sent yet (TRANSMISION 0).
-- Reads temp.demo_base: the point-of-sale number (sucursal, "0002"), the business unit and
-- point-of-sale code (unegocio, tpv, "   2") and a small number (semilla) that makes the two
-- branches' data differ. Everything is computed from row numbers: the same input gives the same
-- rows on every run.
--
-- Entry numbers are the branch's own range (10001 on, 20001 on), so the two branches' entries
-- stay apart at the head office.
--
-- Per branch: 240 sales vouchers (tickets, invoices, credit notes) with their lines, stock
-- movements and accounting entries (three lines each), 180 payment applications, 40 purchase
-- invoices, and a few rows in every other voucher table.

CREATE TEMP TABLE demo_n AS
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 240) SELECT i FROM n;

-- Sales vouchers: TC by row number, numbered within each TC from 1.
CREATE TEMP TABLE demo_cpte AS
  SELECT v.i, v.tc, v.k, b.sucursal, b.unegocio, b.tpv, b.semilla,
         printf('%08d', v.k) AS numero, v.letra, v.cuenta,
         b.sucursal || printf('%08d', v.k) || v.letra AS idcomprobante,
         strftime('%Y-%m-%d 00:00:00', '2026-11-01', '+' || ((v.i - 1) / 8) || ' days') AS fecha,
         1 + (v.i * 5 + b.semilla) % 3 AS lineas,
         b.semilla * 10000 + v.i AS asiento
    FROM (SELECT i, tc, row_number() OVER (PARTITION BY tc ORDER BY i) AS k,
                 CASE WHEN tc = 'TK' OR cliente % 3 <> 0 THEN 'B' ELSE 'A' END AS letra,
                 CASE WHEN tc = 'TK' THEN '1.1.3.01.0000' ELSE '1.1.3.01.' || printf('%04d', cliente) END AS cuenta
            FROM (SELECT n.i,
                         CASE WHEN n.i % 8 = 7 THEN 'NC' WHEN n.i % 8 IN (3, 5) THEN 'FC' ELSE 'TK' END AS tc,
                         1 + (n.i * 7 + b.semilla) % 13 AS cliente
                    FROM temp.demo_n n, temp.demo_base b)) v,
         temp.demo_base b;

CREATE TEMP TABLE demo_linea AS
  SELECT c.i, c.tc, c.idcomprobante, c.fecha, c.unegocio, l.k AS secuencia, a.IDARTICULO AS idarticulo,
         a.DESCRIPCION AS descripcion, a.IDUNIDAD AS idunidad, a.PRECIO1 AS precio, a.COSTO AS costo,
         a.TASAIVA AS tasaiva,
         (1 + (c.i + l.k) % 5) * CASE WHEN a.IDUNIDAD = '   2' THEN 0.5 ELSE 1 END AS cantidad
    FROM temp.demo_cpte c
    JOIN (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) l ON l.k <= c.lineas
    JOIN V_MA_ARTICULOS a ON a.IDARTICULO = printf('%25d', 1000 + 1 + (c.i * 13 + l.k * 7 + c.semilla * 3) % 40);

CREATE TEMP TABLE demo_total AS
  SELECT c.i, round(sum(round(l.cantidad * l.precio, 2)), 2) AS total
    FROM temp.demo_cpte c JOIN temp.demo_linea l ON l.i = c.i
   GROUP BY c.i;

INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA,
                       RAZON_SOCIAL, UNEGOCIO, UNegocio_Destino, IDVENDEDOR, IDCOND_CPRA_VTA, NETO, IVA,
                       IMPORTE, OBSERVACION, ANULADO, TRANSMISION)
  SELECT c.tc, c.idcomprobante, 0, c.sucursal, c.numero, c.letra, c.fecha, c.cuenta, m.DESCRIPCION,
         c.unegocio, c.unegocio, printf('%4d', 2 * c.semilla + c.i % 2),
         CASE WHEN c.tc = 'TK' THEN '   1' ELSE '   2' END,
         round(t.total / 1.21, 2), round(t.total - round(t.total / 1.21, 2), 2), t.total,
         CASE c.i % 10 WHEN 1 THEN 'Entregar por la mañana, ¡sin falta!'
                       WHEN 4 THEN 'Pidió factura a nombre de O''Brien'
                       WHEN 7 THEN '¿Envío a domicilio? Sí, 2º piso, dto. "B"' END,
         0, 0
    FROM temp.demo_cpte c JOIN temp.demo_total t ON t.i = c.i JOIN MA_CUENTAS m ON m.CODIGO = c.cuenta
   ORDER BY c.i;

INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD,
                              CANTIDAD, PRECIO, TASAIVA, TOTAL, TRANSMISION)
  SELECT tc, idcomprobante, 0, secuencia, idarticulo, descripcion, idunidad, cantidad, precio, tasaiva,
         round(cantidad * precio, 2), 0
    FROM temp.demo_linea ORDER BY i, secuencia;

INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, FECHA, UNEGOCIO, IDDEPOSITO,
                        IdMotivoStock, CANTIDAD, COSTO, TRANSMISION)
  SELECT tc, idcomprobante, 0, secuencia, idarticulo, fecha, unegocio, unegocio,
         CASE WHEN tc = 'NC' THEN '   4' ELSE '   1' END,
         CASE WHEN tc = 'NC' THEN cantidad ELSE -cantidad END, costo, 0
    FROM temp.demo_linea ORDER BY i, secuencia;

-- One entry per voucher: the total on cash (tickets) or on the customer, against sales and VAT;
-- a credit note the other way round.
INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, FECHA, TC,
                         SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, DETALLE, UNEGOCIO, AJUSTE_HASTA,
                         TRANSMISION)
  SELECT 2026, '   1', 11, c.asiento, s.secuencia,
         CASE s.secuencia WHEN 1 THEN CASE WHEN c.tc = 'TK' THEN '1.1.1.01' ELSE c.cuenta END
                          WHEN 2 THEN '4.1.1.01' ELSE '2.1.3.01' END,
         c.fecha, c.tc, c.sucursal, c.numero, c.letra,
         CASE WHEN (s.secuencia = 1) = (c.tc <> 'NC') THEN 'D' ELSE 'H' END,
         CASE s.secuencia WHEN 1 THEN t.total WHEN 2 THEN round(t.total / 1.21, 2)
                          ELSE round(t.total - round(t.total / 1.21, 2), 2) END,
         CASE c.tc WHEN 'TK' THEN 'Venta de mostrador ' || c.sucursal || '-' || c.numero
                   WHEN 'FC' THEN 'Venta a ' || m.DESCRIPCION
                   ELSE 'Devolución de ' || m.DESCRIPCION END,
         c.unegocio, c.tpv, 0
    FROM temp.demo_cpte c
    JOIN temp.demo_total t ON t.i = c.i
    JOIN MA_CUENTAS m ON m.CODIGO = c.cuenta
    JOIN (SELECT 1 AS secuencia UNION ALL SELECT 2 UNION ALL SELECT 3) s
   ORDER BY c.asiento, s.secuencia;

INSERT INTO MV_ASIENTOSCCOSTO (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, SECUENCIA, CCOSTO, TIPO_REG,
                               FECHA, UNEGOCIO, [DEBE-HABER], IMPORTE, TRANSMISION)
  SELECT PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, SECUENCIA, '   2', TIPO_REG, FECHA, UNEGOCIO,
         [DEBE-HABER], IMPORTE, 0
    FROM MV_ASIENTOS WHERE TC = 'FC' AND SECUENCIA = 2 ORDER BY [NUMERO ASIENTO];

INSERT INTO AC_CUENTASDIARIO (CUENTA, FECHA, UNEGOCIO, DEBE, HABER, SALDO)
  SELECT CUENTA, FECHA, UNEGOCIO,
         round(sum(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE 0 END), 2),
         round(sum(CASE WHEN [DEBE-HABER] = 'H' THEN IMPORTE ELSE 0 END), 2),
         round(sum(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END), 2)
    FROM MV_ASIENTOS GROUP BY CUENTA, FECHA, UNEGOCIO;

-- Each invoice is paid by three receipts: half, three tenths and the rest.
INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN,
                           LETRA_ORIGEN, IDCOMPROBANTE_ORIGEN, IDCOMPROBANTE_PRINT, FECHA, UNEGOCIO, IMPORTE,
                           TRANSMISION)
  SELECT c.cuenta, 'RC', c.sucursal, printf('%08d', (c.k - 1) * 3 + r.r), 'X', c.tc, c.sucursal, c.numero,
         c.letra, c.idcomprobante, c.sucursal || printf('%08d', (c.k - 1) * 3 + r.r) || 'X',
         min(strftime('%Y-%m-%d 00:00:00', c.fecha, '+' || r.r || ' days'), '2026-11-30 00:00:00'),
         c.unegocio,
         CASE r.r WHEN 1 THEN round(t.total * 0.5, 2) WHEN 2 THEN round(t.total * 0.3, 2)
                  ELSE round(t.total - round(t.total * 0.5, 2) - round(t.total * 0.3, 2), 2) END,
         0
    FROM temp.demo_cpte c
    JOIN temp.demo_total t ON t.i = c.i
    JOIN (SELECT 1 AS r UNION ALL SELECT 2 UNION ALL SELECT 3) r
   WHERE c.tc = 'FC'
   ORDER BY c.k, r.r;

INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, TIPO_OBS, OBSERVACION, TRANSMISION)
  SELECT tc, idcomprobante, 0, 1, CASE WHEN i % 12 = 0 THEN 'G' ELSE 'E' END,
         CASE i % 4 WHEN 0 THEN 'Entregar en el depósito de la calle Güemes, ¡con remito!'
                    WHEN 1 THEN 'El cliente pidió que lo llame Ñusta O''Connor'
                    WHEN 2 THEN '¿Reintegro? Sí, por la 2ª cuota'
                    ELSE 'Pagó con cheque Nº 1234, a 30 días' END,
         0
    FROM temp.demo_cpte WHERE i % 6 = 0 ORDER BY i;

INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, IDREQUERIMIENTO, FECHA_CPTE, CAE, VENCIMIENTO_CAE,
                                    RESULTADO, TRANSMISION)
  SELECT tc, idcomprobante, i, fecha, printf('7%013d', i * 104729 + semilla),
         strftime('%Y-%m-%d 00:00:00', fecha, '+10 days'), 'A', 0
    FROM temp.demo_cpte WHERE tc IN ('FC', 'NC') ORDER BY i;

-- Voucher actions: an "A" (created) on every twentieth voucher, a "B" (cancellation asked) on
-- every eightieth; those vouchers still have their entry, so the "B" rows are not sent yet.
INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_ACCION, FECHAHORA, SYSTEMUSER, Tipo_Reg,
                               Periodo, Mes_Operativo, NumeroAsiento, DETALLE, TRANSMISION)
  SELECT tc, idcomprobante, 0, 'A', strftime('%Y-%m-%d %H:%M:%S', fecha, '+10 hours', '+' || (i % 60) || ' minutes'),
         'ADMIN', '   1', 2026, 11, asiento, 'Alta del comprobante', 0
    FROM temp.demo_cpte WHERE i % 20 = 0
  UNION ALL
  SELECT tc, idcomprobante, 0, 'B', strftime('%Y-%m-%d %H:%M:%S', fecha, '+18 hours', '+30 minutes'),
         'VENDEDOR', '   1', 2026, 11, asiento, 'Anulación pedida por el cliente: ¡error de precio!', 0
    FROM temp.demo_cpte WHERE i % 80 = 0;

INSERT INTO V_MV_CPTEDOC (TC, IDCOMPROBANTE, IDCOMPLEMENTO, DOCUMENTO, DESCRIPCION, TRANSMISION)
  SELECT tc, idcomprobante, 0, 'OC-' || printf('%05d', i), 'Orden de compra del cliente Nº ' || i, 0
    FROM temp.demo_cpte WHERE i % 30 = 0 ORDER BY i;

INSERT INTO V_MV_CPTEENCOMISION (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IMPORTE, TRANSMISION)
  SELECT c.tc, c.idcomprobante, 0, '1.1.3.01.0008', round(t.total * 0.05, 2), 0
    FROM temp.demo_cpte c JOIN temp.demo_total t ON t.i = c.i
   WHERE c.tc = 'FC' AND c.k % 4 = 0 ORDER BY c.i;

INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, SECUENCIA, DETALLE, HORAS, TRANSMISION)
  SELECT tc, idcomprobante, 0, '   1', 1, 'Armado y entrega en el domicilio del cliente', 1.5, 0
    FROM temp.demo_cpte WHERE i % 40 = 0 ORDER BY i;

INSERT INTO V_MV_CPTETERCEROS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, DETALLE, IMPORTE, TRANSMISION)
  SELECT c.tc, c.idcomprobante, 0, '2.1.1.01.0003', 'Cobro por cuenta y orden de Bodega Güemes',
         round(t.total * 0.1, 2), 0
    FROM temp.demo_cpte c JOIN temp.demo_total t ON t.i = c.i
   WHERE c.i % 48 = 0 ORDER BY c.i;

INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, CHOFER, PATENTE, DESTINO, KILOMETROS, TRANSMISION)
  SELECT c.tc, c.idcomprobante, strftime('%Y-%m-%d %H:%M:%S', c.fecha, '+9 hours'), c.unegocio,
         CASE c.k / 3 % 3 WHEN 0 THEN 'Ibáñez, Rubén' WHEN 1 THEN 'D''Amico, Sergio' ELSE 'Muñiz, Agustín' END,
         'AB' || printf('%03d', c.k * 7 % 1000) || 'CD', m.DESCRIPCION, 5 + c.k % 40 + 0.5, 0
    FROM temp.demo_cpte c JOIN MA_CUENTAS m ON m.CODIGO = c.cuenta
   WHERE c.tc = 'FC' AND c.k % 3 = 0
  UNION ALL
  SELECT c.tc, c.idcomprobante, strftime('%Y-%m-%d %H:%M:%S', c.fecha, '+15 hours'), c.unegocio,
         'Ibáñez, Rubén', 'AB' || printf('%03d', c.k * 7 % 1000) || 'CD', 'Regreso al depósito', 5 + c.k % 40, 0
    FROM temp.demo_cpte c
   WHERE c.tc = 'FC' AND c.k % 15 = 0;

-- Daily cash of the branch's register: the tickets of the day.
INSERT INTO TMP_CAJA_FRANQUICIA (CUENTA, FECHA, IDCAJAS, CODIGOTPV, DESCRIPCION, SALDO)
  SELECT '1.1.1.01', c.fecha, c.tpv, c.tpv, 'Caja del día', round(sum(t.total), 2)
    FROM temp.demo_cpte c JOIN temp.demo_total t ON t.i = c.i
   WHERE c.tc = 'TK'
   GROUP BY c.fecha, c.tpv ORDER BY c.fecha;

-- Purchases: forty supplier invoices with two lines each.
CREATE TEMP TABLE demo_compra AS
  SELECT n.i AS j, '2.1.1.01.000' || (1 + (n.i + b.semilla) % 4) AS cuenta,
         '0001' || printf('%08d', n.i * 10 + b.semilla) || 'A' AS idcomprobante,
         printf('%08d', n.i * 10 + b.semilla) AS numero,
         strftime('%Y-%m-%d 00:00:00', '2026-11-01', '+' || ((n.i - 1) * 30 / 40) || ' days') AS fecha,
         b.unegocio, b.semilla
    FROM temp.demo_n n, temp.demo_base b WHERE n.i <= 40;

CREATE TEMP TABLE demo_compra_linea AS
  SELECT c.j, c.cuenta, c.idcomprobante, l.k AS secuencia, a.IDARTICULO AS idarticulo, a.DESCRIPCION AS descripcion,
         12 * l.k AS cantidad, a.COSTO AS precio, round(12 * l.k * a.COSTO, 2) AS total
    FROM temp.demo_compra c
    JOIN (SELECT 1 AS k UNION ALL SELECT 2) l
    JOIN V_MA_ARTICULOS a ON a.IDARTICULO = printf('%25d', 1000 + 1 + (c.j * 11 + l.k * 5 + c.semilla) % 40);

INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, SUCURSAL, NUMERO, LETRA, FECHA, RAZON_SOCIAL, UNEGOCIO, NETO,
                       IVA, IMPORTE, TRANSMISION)
  SELECT 'FC', c.idcomprobante, c.cuenta, '0001', c.numero, 'A', c.fecha, m.DESCRIPCION, c.unegocio,
         s.total, round(s.total * 0.21, 2), round(s.total + round(s.total * 0.21, 2), 2), 0
    FROM temp.demo_compra c
    JOIN (SELECT j, round(sum(total), 2) AS total FROM temp.demo_compra_linea GROUP BY j) s ON s.j = c.j
    JOIN MA_CUENTAS m ON m.CODIGO = c.cuenta
   ORDER BY c.j;

INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA, SECUENCIA, IDARTICULO, DESCRIPCION, CANTIDAD, PRECIO, TOTAL,
                              TRANSMISION)
  SELECT 'FC', idcomprobante, cuenta, secuencia, idarticulo, descripcion, cantidad, precio, total, 0
    FROM temp.demo_compra_linea ORDER BY j, secuencia;

INSERT INTO C_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, CUENTA, TIPO_OBS, OBSERVACION, TRANSMISION)
  SELECT 'FC', idcomprobante, cuenta, 'G', 'Mercadería recibida con remito Nº ' || j || ', ¡controlada!', 0
    FROM temp.demo_compra WHERE j % 5 = 0 ORDER BY j;

INSERT INTO C_MV_CPTETAREAS (TC, IDCOMPROBANTE, CUENTA, IDTAREA, HORAS, DETALLE, TRANSMISION)
  SELECT 'FC', idcomprobante, cuenta, '   2', 2, 'Descarga y control de la mercadería', 0
    FROM temp.demo_compra WHERE j % 10 = 0 ORDER BY j;

DROP TABLE temp.demo_compra_linea;
DROP TABLE temp.demo_compra;
DROP TABLE temp.demo_total;
DROP TABLE temp.demo_linea;
DROP TABLE temp.demo_cpte;
DROP TABLE temp.demo_n;
