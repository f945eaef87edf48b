// The vehicle manager's vehicles (data/vehicle_manager.json): ZB-V-11 (501)
// on, driving a started plan of three stops; ZB-V-12 (502) off and charging,
// a one-stop plan with an arrival time but no target; V13 (503) off, no plan,
// no cabinet password, and refused remote control.
//
// Power: "vehicle_open" / "vehicle_close" answer 11 / 12 for a few seconds
// (--power-seconds N, 6 by default), then 1 / 0. Request counts: GET
// /standin/requests.
'use strict';

const { int, bool, clone, now, latLng } = require('../lib/util');
const { scene, bend } = require('../lib/neighbourhood');

function option(name, fallback) {
  const index = process.argv.indexOf(name);
  return index >= 0 ? Number(process.argv[index + 1]) : fallback;
}

module.exports = (api) => {
  const data = api.data('vehicle_manager');
  const powerMs = option('--power-seconds', 6) * 1000;
  const known = new Map([data.shopStation, ...data.stations].map((s) => [s.id, s]));
  let vehicles;
  let nextPlanId;
  for (const vehicle of data.vehicles) api.remoteVehicleIds.add(vehicle.id);

  const stationOf = (stop) => ({ ...clone(known.get(stop.id)), isFinish: Boolean(stop.isFinish), ...(stop.cnt === undefined ? {} : { cnt: stop.cnt }) });
  // Route legs: from the vehicle to its target, then on through the rest,
  // each bending once between two points, along the streets.
  const along = (leg) => leg.flatMap((p, i) => (i === 0 ? [p] : [bend(scene(api.data), leg[i - 1], p), p]));
  function planOf(vehicle, { id, stops, planStart, target, arriveIn }) {
    const travelStations = stops.map(stationOf);
    const point = (s) => ({ lat: s.lat, lng: s.lon });
    const ahead = travelStations.filter((s) => !s.isFinish);
    const points = ahead.length ? [[clone(vehicle.location), point(ahead[0])], ahead.map(point)].filter((leg) => leg.length > 1).map(along) : [];
    const plan = { id, travelStations, current: 0, planStart: Boolean(planStart), points };
    const targetStop = travelStations.find((s) => s.id === target);
    if (targetStop) plan.currentTarget = clone(targetStop);
    if (arriveIn !== undefined) plan.estimateArriveTime = api.t0 + arriveIn;
    return plan;
  }

  api.onReset(() => {
    vehicles = data.vehicles.map(({ plan, ...v }) => {
      const vehicle = clone(v);
      if (plan) vehicle.plan = planOf(vehicle, plan);
      return vehicle;
    });
    nextPlanId = 7100;
  });

  const openStatusOf = (v) => {
    if (v.switching && Date.now() >= v.switching.until) {
      v.openStatus = v.switching.to;
      delete v.switching;
    }
    if (v.switching) return v.switching.to === 1 ? 11 : 12;
    return v.openStatus;
  };
  const vehicleJson = (vehicle) => {
    const openStatus = openStatusOf(vehicle);
    const { plan: _, switching: __, refusal: ___, ...rest } = vehicle;
    return { ...clone(rest), openStatus };
  };
  const find = (req) => vehicles.find((v) => String(v.id) === String(req.query.vehicleId ?? req.body.vehicleId));
  const missing = () => api.fail(1, '车辆不存在');

  api.get('/veh_manager/get_vehicles', () => api.ok({ vehicles: vehicles.map(vehicleJson) }));

  api.get('/veh_manager/get_vehicle_info', (req) => {
    const vehicle = find(req);
    if (!vehicle) return missing();
    return api.ok({
      vehicle: vehicleJson(vehicle),
      innerShopStation: clone(data.shopStation),
      allStations: clone(data.stations),
      ...(vehicle.plan ? { currentPlan: clone(vehicle.plan) } : {}),
    });
  });

  function switchPower(to) {
    return (req) => {
      const vehicle = find(req);
      if (!vehicle) return missing();
      if (vehicle.switching || openStatusOf(vehicle) === to) return api.fail(1, to ? '车辆已开机' : '车辆已关机');
      vehicle.switching = { to, until: Date.now() + powerMs };
      return api.ok({});
    };
  }
  api.post('/veh_manager/vehicle_open', switchPower(1));
  api.post('/veh_manager/vehicle_close', switchPower(0));

  api.post('/veh_manager/open_cabinet', (req) => {
    const vehicle = find(req);
    if (!vehicle) return missing();
    vehicle.cabinetLocked = false;
    return api.ok({});
  });

  api.post('/veh_manager/cancel_travel_plan', (req) => {
    const vehicle = find(req);
    if (!vehicle) return missing();
    if (!vehicle.plan || String(vehicle.plan.id) !== String(req.body.id)) return api.fail(1, '行程不存在');
    delete vehicle.plan;
    return api.ok({});
  });

  api.post('/veh_manager/check_operate_able', (req) => {
    const vehicle = find(req);
    if (!vehicle) return missing();
    if (!latLng(req.body.locationData)) return api.fail(1, '无法获取您的位置');
    if (vehicle.refusal) return api.fail(1, vehicle.refusal);
    if (openStatusOf(vehicle) !== 1) return api.fail(1, '车辆未开机，无法遥控');
    // With a broker, the answer is a grant of the vehicle's topics to this user alone.
    if (!api.broker) return api.ok({});
    const { uid, token } = req.headers;
    if (!api.currentSessions().some((s) => s.uid === String(uid) && s.token === token)) return api.fail(1001, '登录已过期');
    return api.broker.grant(uid, vehicle.id).then((refusal) => (refusal ? api.fail(1, refusal) : api.ok({})));
  });

  api.get('/veh_manager/get_recent_lines', () => api.ok({
    recentLines: data.recentLines.map(({ id, stops }) => ({ id, stations: stops.map((s) => stationOf({ id: s })) })),
  }));

  // The saved plan becomes the vehicle's current one, started when asked.
  api.post('/veh_manager/save_travel_plan', (req) => {
    const vehicle = find(req);
    if (!vehicle) return missing();
    const stops = Array.isArray(req.body.travelStations) ? req.body.travelStations : [];
    if (!stops.length) return api.fail(1, '请添加途经点');
    if (stops.some((s) => !s || !known.has(int(s.id)))) return api.fail(1, '站点不存在');
    const plan = stops.map((s) => ({ id: int(s.id), isFinish: bool(s.isFinish), ...(int(s.cnt) === undefined ? {} : { cnt: int(s.cnt) }) }));
    const target = plan.find((s) => !s.isFinish);
    vehicle.plan = planOf(vehicle, {
      id: int(req.body.id) ?? nextPlanId++,
      stops: plan,
      planStart: bool(req.body.autoStart),
      target: target?.id,
      arriveIn: target ? now() - api.t0 + 600 : undefined,
    });
    return api.ok({ id: vehicle.plan.id });
  });

  api.post('/veh_manager/save_vehicle_pwd', (req) => {
    const vehicle = find(req);
    if (!vehicle) return missing();
    const pwd = String(req.body.pwd || '').trim();
    if (!/^[0-9.]{4,6}$/.test(pwd)) return api.fail(1, '密码为4-6位数字');
    vehicle.pwd = pwd;
    return api.ok({});
  });
};
