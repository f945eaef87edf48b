// The invented neighbourhood of data/neighbourhood.json as the scene the tile
// painter draws (tools/tile_painter): every street, the water and the greens
// as lines and shapes of [lat, lng] points in the app's datum, with the
// stations and the communities of the sample data as places. The areas that
// place people, orders and routes read their streets from here too.
'use strict';

// Metres per degree of latitude; a degree of longitude is that times cos(lat).
const metresPerDegree = (Math.PI * 6371008.8) / 180;
const cosLat = (lat) => Math.cos((lat * Math.PI) / 180);

// b seen from a, in metres east and north.
const offset = (a, b) => [(b[1] - a[1]) * metresPerDegree * cosLat(a[0]), (b[0] - a[0]) * metresPerDegree];
const moved = (a, east, north) => [a[0] + north / metresPerDegree, a[1] + east / (metresPerDegree * cosLat(a[0]))];

// The point of segment a–b nearest to p, and its distance in metres.
function nearestOnSegment(p, a, b) {
  const [ax, ay] = offset(p, a);
  const [bx, by] = offset(p, b);
  const dx = bx - ax;
  const dy = by - ay;
  const length2 = dx * dx + dy * dy;
  const t = length2 ? Math.min(1, Math.max(0, -(ax * dx + ay * dy) / length2)) : 0;
  const x = ax + t * dx;
  const y = ay + t * dy;
  return { point: [a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])], metres: Math.hypot(x, y) };
}

function nearestOnLine(p, points) {
  let best = { point: points[0], metres: Infinity };
  for (let i = 1; i < points.length; i += 1) {
    const candidate = nearestOnSegment(p, points[i - 1], points[i]);
    if (candidate.metres < best.metres) best = candidate;
  }
  return best;
}

function inside(p, polygon) {
  let within = false;
  for (let i = 0, j = polygon.length - 1; i < polygon.length; j = i, i += 1) {
    const [yi, xi] = polygon[i];
    const [yj, xj] = polygon[j];
    if (yi > p[0] !== yj > p[0] && p[1] < ((xj - xi) * (p[0] - yi)) / (yj - yi) + xi) within = !within;
  }
  return within;
}

// A rectangle whose corners are quarter circles of `cornerMetres`.
function ringPoints({ south, west, north, east, cornerMetres: r }) {
  const corners = [[north, east, 0], [south, east, 1], [south, west, 2], [north, west, 3]];
  const points = [];
  for (const [lat, lng, quarter] of corners) {
    // The corner's centre lies r inside both sides; each arc runs clockwise.
    const centre = moved([lat, lng], lng === east ? -r : r, lat === north ? -r : r);
    for (let step = 0; step <= 8; step += 1) {
      const angle = ((quarter + step / 8) * Math.PI) / 2;
      points.push(moved(centre, r * Math.sin(angle), r * Math.cos(angle)));
    }
  }
  points.push(points[0]);
  return points;
}

function circlePoints(centre, metres, steps = 72) {
  const points = [];
  for (let step = 0; step <= steps; step += 1) {
    const angle = (2 * Math.PI * (step % steps)) / steps;
    points.push(moved(centre, metres * Math.sin(angle), metres * Math.cos(angle)));
  }
  return points;
}

// Catmull-Rom through the points: a river bends, it does not turn corners.
function smooth(points, steps = 8) {
  const out = [points[0]];
  for (let i = 0; i + 1 < points.length; i += 1) {
    const p0 = points[Math.max(0, i - 1)];
    const p1 = points[i];
    const p2 = points[i + 1];
    const p3 = points[Math.min(points.length - 1, i + 2)];
    for (let s = 1; s <= steps; s += 1) {
      const t = s / steps;
      const t2 = t * t;
      const t3 = t2 * t;
      out.push([0, 1].map((k) => 0.5 * (2 * p1[k] + (p2[k] - p0[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
        + (3 * p1[k] - p0[k] - 3 * p2[k] + p3[k]) * t3)));
    }
  }
  return out;
}

// The runs of the straight street a–b outside the places `blocked` says, each
// at least `minMetres` long.
function runsOutside(a, b, blocked, stepMetres = 10, minMetres = 60) {
  const [dx, dy] = offset(a, b);
  const steps = Math.max(1, Math.ceil(Math.hypot(dx, dy) / stepMetres));
  const at = (s) => [a[0] + ((b[0] - a[0]) * s) / steps, a[1] + ((b[1] - a[1]) * s) / steps];
  const runs = [];
  let start;
  for (let s = 0; s <= steps; s += 1) {
    const free = !blocked(at(s));
    if (free && start === undefined) start = s;
    if ((!free || s === steps) && start !== undefined) {
      const end = free ? s : s - 1;
      if ((end - start) * (Math.hypot(dx, dy) / steps) >= minMetres) runs.push([at(start), at(end)]);
      start = undefined;
    }
  }
  return runs;
}

const stem = (name) => name.replace(/(大街|路|街)$/, '');

// Side streets for the blocks between main roads that no street of the
// layout crosses in that direction: evenly spaced, named after the main road
// to their south (east-west) or west (north-south) with a number, as the
// streets of a new district are; "南"/"西" after the one beyond the ring.
function fillStreets(layout, lines) {
  const { metres, ordinals } = layout.fill;
  const streets = [];
  const midLat = (layout.area.south + layout.area.north) / 2;
  const across = (key, crossKey, side, farSide, suffix) => {
    const grid = lines[key];
    const cross = lines[crossKey];
    for (let i = 0; i + 1 < grid.length; i += 1) {
      const [low, high] = [grid[i], grid[i + 1]];
      const span = (high.at - low.at) * metresPerDegree * (key === 'lat' ? 1 : cosLat(midLat));
      const count = Math.max(1, Math.round(span / metres));
      for (let j = 0; j + 1 < cross.length; j += 1) {
        const [from, to] = [cross[j].at, cross[j + 1].at];
        const designed = layout.streets.some((s) => s[key] !== undefined && s[key] > low.at && s[key] < high.at
          && Math.min(s.from, s.to) < to && Math.max(s.from, s.to) > from);
        if (designed) continue;
        for (let k = 1; k < count; k += 1) {
          const at = low.at + ((high.at - low.at) * k) / count;
          const name = low.name
            ? `${stem(low.name)}${side}${ordinals[k - 1]}${suffix}`
            : `${stem(high.name)}${farSide}${ordinals[count - k - 1]}${suffix}`;
          streets.push({ name, [key]: at, from, to });
        }
      }
    }
  };
  across('lat', 'lng', '北', '南', '街');
  across('lng', 'lat', '东', '西', '路');
  return streets;
}

const straight = (s) => (s.lat !== undefined ? [[s.lat, s.from], [s.lat, s.to]] : [[s.from, s.lng], [s.to, s.lng]]);

function buildScene(data) {
  const layout = data('neighbourhood');
  const { ring, area } = layout;
  const rivers = layout.rivers.map((r) => ({ name: r.name, widthMetres: r.widthMetres, points: smooth(r.points) }));
  const greens = [
    ...layout.parks.map((p) => ({ kind: 'park', name: p.name, points: p.points })),
    ...layout.loops.map((l) => ({ kind: 'plaza', name: l.green, points: circlePoints(l.centre, l.radiusMetres - 14) })),
  ];
  // A street keeps 15 m off the water's edge and out of the greens: what the
  // street from a to b passes within reach of.
  const reachOf = (points, metres) => {
    const lats = points.map((q) => q[0]);
    const lngs = points.map((q) => q[1]);
    const lat = metres / metresPerDegree;
    const lng = metres / (metresPerDegree * cosLat(lats[0]));
    return [Math.min(...lats) - lat, Math.max(...lats) + lat, Math.min(...lngs) - lng, Math.max(...lngs) + lng];
  };
  const meets = (p, q) => p[0] <= q[1] && q[0] <= p[1] && p[2] <= q[3] && q[2] <= p[3];
  const riverSegments = rivers.flatMap((r) => r.points.slice(1).map((b, i) => {
    const metres = r.widthMetres / 2 + 15;
    return { a: r.points[i], b, metres, box: reachOf([r.points[i], b], metres) };
  }));
  const greenBoxes = greens.map(({ points }) => ({ points, box: reachOf(points, 0) }));
  const blockedNear = (a, b) => {
    const box = reachOf([a, b], 0);
    const segments = riverSegments.filter((r) => meets(r.box, box));
    const areas = greenBoxes.filter((g) => meets(g.box, box));
    return (p) => segments.some((r) => nearestOnSegment(p, r.a, r.b).metres < r.metres) || areas.some((g) => inside(p, g.points));
  };

  // The grid of main roads, the ring at its edges.
  const lines = {
    lat: [{ at: ring.south }, ...layout.mainRoads.filter((m) => m.lat !== undefined).map((m) => ({ at: m.lat, name: m.name })), { at: ring.north }],
    lng: [{ at: ring.west }, ...layout.mainRoads.filter((m) => m.lng !== undefined).map((m) => ({ at: m.lng, name: m.name })), { at: ring.east }],
  };
  const roads = [{ name: ring.name, kind: 'expressway', points: ringPoints(ring) }];
  for (const m of layout.mainRoads) {
    const [from, to] = m.lat !== undefined ? [area.west, area.east] : [area.south, area.north];
    roads.push({ name: m.name, kind: 'main', points: straight({ ...m, from, to }) });
  }
  for (const s of [...layout.streets, ...fillStreets(layout, lines)]) {
    const [a, b] = straight(s);
    for (const points of runsOutside(a, b, blockedNear(a, b))) roads.push({ name: s.name, kind: 'side', points });
  }
  for (const l of layout.loops) roads.push({ name: l.name, kind: 'side', points: circlePoints(l.centre, l.radiusMetres) });

  // The stations of the vehicle areas (each once) and the communities where
  // the orders' receivers live.
  const stations = new Map();
  const station = (name, lat, lng) => stations.set(`${name} ${lat} ${lng}`, { kind: 'station', name, at: [lat, lng] });
  for (const s of Object.values(data('vehicle_detail').stations)) station(s.name, s.latitude, s.longitude);
  const manager = data('vehicle_manager');
  for (const s of [manager.shopStation, ...manager.stations]) station(s.name, s.lat, s.lon);
  const { receivers } = data('orders');
  const communities = data('communities').communities.flatMap(({ name }) => {
    const receiver = receivers.find((r) => r.community === name && r.deliveryLocation);
    return receiver ? [{ kind: 'community', name, at: [receiver.deliveryLocation.lat, receiver.deliveryLocation.lng] }] : [];
  });

  return {
    area: layout.area,
    minZoom: layout.zooms[0],
    maxZoom: layout.zooms[1],
    builtUp: { south: ring.south, west: ring.west, north: ring.north, east: ring.east },
    district: layout.district,
    roads,
    rivers,
    greens,
    places: [...stations.values(), ...communities],
  };
}

// The scene of the sample data, built once.
let built;
const scene = (data) => {
  if (!built) built = buildScene(data);
  return built;
};

// How far a {lat, lng} lies from the nearest street (any road), in metres,
// and the point of that street.
function nearestStreet(sceneValue, { lat, lng }) {
  let best = { point: [lat, lng], metres: Infinity };
  for (const road of sceneValue.roads) {
    const candidate = nearestOnLine([lat, lng], road.points);
    if (candidate.metres < best.metres) best = candidate;
  }
  return { metres: best.metres, lat: best.point[0], lng: best.point[1] };
}

// The corner of a route from a to b that bends once: along a's latitude then
// b's longitude, or the other way round, whichever keeps to the streets.
function bend(sceneValue, a, b) {
  const worst = (corner) => {
    let metres = 0;
    for (const [p, q] of [[a, corner], [corner, b]]) {
      for (let s = 0; s <= 10; s += 1) {
        const point = { lat: p.lat + ((q.lat - p.lat) * s) / 10, lng: p.lng + ((q.lng - p.lng) * s) / 10 };
        metres = Math.max(metres, nearestStreet(sceneValue, point).metres);
      }
    }
    return metres;
  };
  const first = { lat: a.lat, lng: b.lng };
  const second = { lat: b.lat, lng: a.lng };
  return worst(second) < worst(first) ? second : first;
}

module.exports = { scene, buildScene, nearestStreet, bend };
