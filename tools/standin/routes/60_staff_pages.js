// Staff pages: the role switch, a butler for an order, communities and
// community groups (data/communities.json), shifts and attendance
// (data/arrange.json).
'use strict';

const { int, dayText, parseLocal, epoch, now } = require('../lib/util');
const { roles, findPerson, view } = require('../lib/staff');

module.exports = (api) => {
  const towns = api.data('communities');
  const arrange = api.data('arrange');
  const { communities: served } = api.data('people');
  let groups;
  api.onReset(() => {
    groups = towns.groups.map((g) => ({ ...g, butlers: [...g.butlers] }));
  });

  // The person leaves one list for the other; a loader's record gets the
  // counts that riders and butlers carry.
  api.post('/shop/user/switch_type', (req) => {
    const found = findPerson(api.staff, req.body.userId);
    const target = roles[int(req.body.userType)];
    if (!found) return api.fail(1, '人员不存在');
    if (!target) return api.fail(1, '角色不存在');
    const { key, record } = found;
    api.staff[key] = api.staff[key].filter((e) => e !== record);
    record.userType = int(req.body.userType);
    if (target !== 'loaders') {
      Object.assign(record, { isPartTime: false, takingOrderCount: 0, deliveringOrderCount: 0, maxOrderCount: 8, ...record });
    }
    api.staff[target].push(record);
    return api.ok({});
  });

  api.post('/shop/order/assign_available_butlers', () => api.ok({ butlers: api.staff.butlers.map(view) }));
  api.post('/shop/order/assign_butler', (req) => {
    const order = api.liveOrder(req.body.orderId);
    const butler = findPerson(api.staff, req.body.butlerId);
    if (!order) return api.fail(1, '订单不存在');
    if (butler?.key !== 'butlers') return api.fail(1, '管家不存在');
    Object.assign(order, { butlerName: butler.record.name, butlerMobile: butler.record.mobile });
    return api.ok({});
  });

  const community = (id) => towns.communities.find((c) => c.id === id);
  api.post('/shop/communities', () => api.ok({ communities: towns.communities }));
  api.post('/user/communities', (req) => api.ok({
    communities: (served[String(int(req.body.userId))] || []).map(community).filter(Boolean),
  }));
  api.communityCount = (id) => (served[String(id)] || []).length;

  const butlerOf = (id) => {
    const found = findPerson(api.staff, id);
    return found && { id: found.record.id, name: found.record.name, workingState: found.record.workingState };
  };
  api.post('/shop/community_groups', () => api.ok({
    communityGroupList: groups.map((g) => ({
      id: g.id,
      name: g.name,
      butlers: g.butlers.map(butlerOf).filter(Boolean),
      ...(g.communities ? { communities: g.communities.map(community) } : {}),
    })),
  }));
  api.post('/shop/community_available_butlers', () => api.ok({
    communityGroupButlers: api.staff.butlers.filter((b) => !towns.unavailable.includes(b.id)).map((b) => butlerOf(b.id)),
  }));
  api.post('/shop/update_community_group_butlers', (req) => {
    const group = groups.find((g) => g.id === int(req.body.groupId));
    if (!group) return api.fail(1, '社区组不存在');
    const text = String(req.body.butlerIds ?? '');
    const ids = text === '' ? [] : text.split(',').map(int);
    if (ids.some((id) => findPerson(api.staff, id)?.key !== 'butlers')) return api.fail(1, '管家不存在');
    group.butlers = ids;
    return api.ok({});
  });

  // A day's shifts. Other days than today scale the online times a little.
  function dayOf(text) {
    const date = parseLocal(text);
    if (!date || dayText(date) !== text) return undefined;
    const today = parseLocal(dayText(new Date()));
    const days = Math.round((epoch(date) - epoch(today)) / 86400);
    const factor = days > 0 ? 0 : [1, 0.9, 1.1, 0.75, 1.05][Math.abs(days) % 5];
    return { date, scheduling: days >= -arrange.sinceDays, factor };
  }
  const userOf = ([userId, seconds], factor) => {
    const record = findPerson(api.staff, userId)?.record;
    return { userId, name: record?.name, isPartTime: record?.isPartTime ?? false, onlineSecondsOfDay: Math.round(seconds * factor) };
  };
  function arrangesOf(day) {
    const everyone = [...arrange.shifts.flatMap((s) => s.users || []), ...arrange.unscheduled];
    const rest = (users) => ({ name: '未排班', innerShopArrangeEnabled: day.scheduling, arrangedUsers: users.map((u) => userOf(u, day.factor)) });
    if (!day.scheduling) return [rest(everyone)];
    const shifts = arrange.shifts.map(({ users, ...shift }) => ({
      ...shift, date: dayText(day.date), innerShopArrangeEnabled: true,
      ...(users ? { arrangedUsers: users.map((u) => userOf(u, day.factor)) } : {}),
    }));
    return [...shifts, rest(arrange.unscheduled)];
  }

  api.get('/shop/arrange', (req) => {
    const day = dayOf(req.query.date);
    return day ? api.ok({ arranges: arrangesOf(day) }) : api.fail(1, '日期格式错误');
  });

  // One person's day: the shift, online time and the online / offline steps.
  api.get('/task/arrange', (req) => {
    const day = dayOf(req.query.date);
    const userId = int(req.query.userId);
    if (!day) return api.fail(1, '日期格式错误');
    if (!findPerson(api.staff, userId)) return api.fail(1, '人员不存在');
    const shift = day.scheduling && arrange.shifts.find((s) => (s.users || []).some(([id]) => id === userId));
    const entry = [...arrange.shifts.flatMap((s) => s.users || []), ...arrange.unscheduled].find(([id]) => id === userId);
    const seconds = entry ? userOf(entry, day.factor).onlineSecondsOfDay : 0;
    const [h, m] = (shift ? shift.beginAt : '09:00').split(':').map(Number);
    const start = epoch(day.date) + h * 3600 + m * 60;
    const half = Math.floor(seconds / 2);
    const timeline = seconds ? [
      { status: 1, timestamp: start }, { status: 0, timestamp: start + half },
      { status: 1, timestamp: start + half + 1800 }, { status: 0, timestamp: start + seconds + 1800 },
    ].filter((step) => step.timestamp <= now()) : [];
    return api.ok({
      onlineSecondsOfDay: seconds,
      onlineSecondsOfMonth: arrange.monthSeconds[userId] || 0,
      arranges: shift ? [`${shift.name} ${shift.beginAt}-${shift.endAt}`] : [],
      timeline,
    });
  });
};
