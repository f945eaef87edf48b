// The base map: tiles of the invented neighbourhood with their caching
// headers, and the sample data's places and routes on its streets.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { startStandin } = require('./helper');
const { buildScene, nearestStreet } = require('../lib/neighbourhood');
const { fromWgs84 } = require('../lib/datum');

const standinDir = path.join(__dirname, '..');
const painter = process.env.TILE_PAINTER
  || path.join(standinDir, '..', '..', 'build', 'tools', 'tile_painter', 'tile_painter');
const data = (name) => JSON.parse(fs.readFileSync(path.join(standinDir, 'data', `${name}.json`), 'utf8'));
const scene = buildScene(data);

// The RGB of every pixel of an 8-bit RGB or RGBA PNG.
function decodePng(png) {
  let offset = 8;
  let width;
  let height;
  let channels;
  const idat = [];
  while (offset < png.length) {
    const size = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + size);
    if (type === 'IHDR') {
      [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
      assert.equal(body[8], 8);
      channels = { 2: 3, 6: 4 }[body[9]];
    }
    if (type === 'IDAT') idat.push(body);
    offset += 12 + size;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x += 1) {
      const value = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      const paeth = () => {
        const p = a + b - c;
        const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
        return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      };
      const predicted = [0, a, b, (a + b) >> 1, paeth()][filter];
      out[y * stride + x] = (value + predicted) & 0xff;
    }
  }
  return { width, height, pixel: (x, y) => [...out.subarray(y * stride + x * channels, y * stride + x * channels + 3)] };
}

// The tile of a GCJ-02 position, as if it were WGS-84 (within a tile or two of the right one).
function roughTile(lat, lng, z) {
  const n = 2 ** z;
  const rad = (lat * Math.PI) / 180;
  return [Math.floor(((lng + 180) / 360) * n), Math.floor(((1 - Math.asinh(Math.tan(rad)) / Math.PI) / 2) * n)];
}

const station = data('orders').station.pickLocation;
const groundRgb = [0xf2, 0xef, 0xe9];
const near = (rgb, expected, tolerance = 12) => rgb.every((v, i) => Math.abs(v - expected[i]) <= tolerance);

test('tiles', { skip: !fs.existsSync(painter) && `no tile painter at ${painter}` }, async (t) => {
  const cache = fs.mkdtempSync(path.join(os.tmpdir(), 'standin-tiles-'));
  const s = await startStandin(['--tile-painter', painter, '--tile-cache', cache]);
  t.after(() => {
    s.stop();
    fs.rmSync(cache, { recursive: true, force: true });
  });
  const [x, y] = roughTile(station.lat, station.lng, 16);
  const stationTile = `/tiles/16/${x}/${y}.png`;

  await t.test('a tile carries caching headers, the same bytes twice, and a 304 for its tag', async () => {
    const first = await fetch(`${s.base}${stationTile}`);
    assert.equal(first.status, 200);
    assert.equal(first.headers.get('content-type'), 'image/png');
    assert.match(first.headers.get('cache-control'), /max-age=\d+/);
    const etag = first.headers.get('etag');
    assert.match(etag, /^"[0-9a-f]+"$/);
    const bytes = Buffer.from(await first.arrayBuffer());
    assert.equal(decodePng(bytes).width, 256);

    const again = await fetch(`${s.base}${stationTile}`);
    assert.equal(again.headers.get('etag'), etag);
    assert.deepEqual(Buffer.from(await again.arrayBuffer()), bytes);

    const revalidated = await fetch(`${s.base}${stationTile}`, { headers: { 'If-None-Match': `"other", ${etag}` } });
    assert.equal(revalidated.status, 304);
    assert.equal(revalidated.headers.get('etag'), etag);
    assert.equal((await revalidated.arrayBuffer()).byteLength, 0);
    const other = await fetch(`${s.base}${stationTile}`, { headers: { 'If-None-Match': '"other"' } });
    assert.equal(other.status, 200);
  });

  await t.test('a fresh stand-in, cache and painter paint the same bytes', async () => {
    const otherCache = fs.mkdtempSync(path.join(os.tmpdir(), 'standin-tiles-'));
    const other = await startStandin(['--tile-painter', painter, '--tile-cache', otherCache]);
    try {
      const tiles = [stationTile, `/tiles/13/${roughTile(station.lat, station.lng, 13).join('/')}.png`];
      for (const tile of tiles) {
        const [a, b] = await Promise.all([s.base, other.base].map(async (base) => Buffer.from(await (await fetch(`${base}${tile}`)).arrayBuffer())));
        assert.ok(a.length > 0);
        assert.deepEqual(a, b, tile);
      }
    } finally {
      other.stop();
      fs.rmSync(otherCache, { recursive: true, force: true });
    }
  });

  await t.test('outside the zoom levels or the painted area, or no tile address: 404', async () => {
    const [x10, y10] = roughTile(station.lat, station.lng, 10);
    for (const address of [
      `/tiles/9/${x10 >> 1}/${y10 >> 1}.png`,
      `/tiles/20/${x10 << 10}/${y10 << 10}.png`,
      '/tiles/16/0/0.png',
      `/tiles/16/${x + 400}/${y}.png`,
      '/tiles/3/8/0.png',
      `/tiles/16/${x}/${y}.jpg`,
      '/tiles/16/a/b.png',
      '/tiles/16/1/2/3.png',
    ]) {
      const answer = await fetch(`${s.base}${address}`);
      assert.equal(answer.status, 404, address);
    }
    assert.equal((await fetch(`${s.base}/tiles/10/${x10}/${y10}.png`)).status, 200);
  });

  await t.test('the tiles round the station show its symbol on streets, not plain ground', async () => {
    const [cx, cy] = roughTile(station.lat, station.lng, 15);
    let symbol = false;
    for (let dx = -1; dx <= 1; dx += 1) {
      for (let dy = -1; dy <= 1; dy += 1) {
        const answer = await fetch(`${s.base}/tiles/15/${cx + dx}/${cy + dy}.png`);
        const tile = decodePng(Buffer.from(await answer.arrayBuffer()));
        let ground = 0;
        for (let py = 0; py < 256; py += 1) {
          for (let px = 0; px < 256; px += 1) {
            const rgb = tile.pixel(px, py);
            if (near(rgb, groundRgb, 2)) ground += 1;
            if (near(rgb, [0x08, 0x55, 0xf2], 6)) symbol = true;
          }
        }
        assert.ok(ground < 0.9 * 256 * 256, `tile ${dx},${dy} is nearly all ground`);
      }
    }
    assert.ok(symbol, 'no station symbol round the station');
  });
});

test('without the painter tiles are 404s nothing keeps, and the stand-in serves on', async (t) => {
  const cache = fs.mkdtempSync(path.join(os.tmpdir(), 'standin-tiles-'));
  const s = await startStandin(['--tile-painter', path.join(cache, 'missing'), '--tile-cache', cache]);
  t.after(() => {
    s.stop();
    fs.rmSync(cache, { recursive: true, force: true });
  });
  const [x, y] = roughTile(station.lat, station.lng, 16);
  for (let i = 0; i < 2; i += 1) {
    const answer = await fetch(`${s.base}/tiles/16/${x}/${y}.png`);
    assert.equal(answer.status, 404);
    assert.equal(answer.headers.get('cache-control'), 'no-store');
  }
  assert.equal((await s.get('/health')).data.ok, true);
  assert.match(s.output(), /no tile painter at .*scripts\/build/);
});

test('the sample data lies on the streets of the map', async (t) => {
  const s = await startStandin();
  t.after(() => s.stop());
  // People, vehicles and stations on a street; a delivery beside one.
  const onStreet = 12;
  const beside = 35;
  const check = (what, point, metres) => {
    const { metres: off } = nearestStreet(scene, point);
    assert.ok(off <= metres, `${what} (${point.lat}, ${point.lng}) is ${off.toFixed(0)} m from a street`);
  };
  const alongLine = (what, points) => points.forEach((p, i) => {
    if (i === 0) return;
    for (let k = 0; k <= 20; k += 1) {
      const q = { lat: points[i - 1].lat + ((p.lat - points[i - 1].lat) * k) / 20, lng: points[i - 1].lng + ((p.lng - points[i - 1].lng) * k) / 20 };
      check(what, q, onStreet);
    }
  });

  for (const place of scene.places) {
    check(place.name, { lat: place.at[0], lng: place.at[1] }, place.kind === 'station' ? onStreet : beside);
  }
  for (const [id, extra] of Object.entries(data('people').extras)) if (extra.location) check(`person ${id}`, extra.location, onStreet);
  for (const [id, v] of Object.entries(data('vehicle_detail').vehicles)) if (v.location) check(`vehicle ${id}`, v.location, onStreet);
  for (const v of data('vehicle_manager').vehicles) check(`vehicle ${v.id}`, v.location, onStreet);
  for (const r of data('orders').receivers) check(r.deliveryAddress, r.deliveryLocation, beside);
  // The recorded ride is in WGS-84, as a phone's satellites give it; the app shifts it to the map's datum.
  const track = fs.readFileSync(path.join(standinDir, 'data', 'station_track.nmea'), 'utf8').trim().split('\n');
  for (const sentence of track) {
    const f = sentence.split(',');
    const lat = Number(f[3].slice(0, 2)) + Number(f[3].slice(2)) / 60;
    const lng = Number(f[5].slice(0, 3)) + Number(f[5].slice(3)) / 60;
    check(`the ride at ${f[1]}`, fromWgs84({ lat, lng }), onStreet);
  }

  // Orders with a rider are where the rider is; a delivered one was marked on the street.
  const detail = (await s.post('/order/detail', { orderId: 1041 })).data;
  assert.deepEqual(detail.orderLocation, data('people').extras[101].location);
  const { orders } = (await s.post('/shop/order/history/list', { period: 1, status: 0, pageSize: 11 })).data;
  const details = await Promise.all(orders.map((o) => s.post('/order/detail', { orderId: o.id })));
  const finished = details.map((d) => d.data.finishedLocation);
  assert.equal(finished.filter(Boolean).length, 11);
  finished.forEach((p) => check('a finished delivery', p, 1));

  // Travel plans run along the streets.
  for (const vehicleId of [401, 403]) {
    const plan = (await s.post('/shop/vehicle/travel_plan', { vehicleId })).data;
    plan.points.forEach((line) => alongLine(`vehicle ${vehicleId}'s route`, line));
  }
  for (const vehicleId of [501, 502]) {
    const { currentPlan } = (await s.get('/veh_manager/get_vehicle_info', { vehicleId })).data;
    currentPlan.points.forEach((line) => alongLine(`vehicle ${vehicleId}'s route`, line));
  }
});
