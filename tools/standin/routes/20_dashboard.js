// The station dashboard: history counts, on-time rates, rankings and the live
// counters' snapshot, plus the update server under "/update/" (the build's
// default update server is this stand-in).
'use strict';

const origins = [
  { type: 1, originName: '星橙外卖', rate: '96.5' },
  { type: 2, originName: '青柚到家', rate: '93.2' },
  { type: 3, originName: '小程序', rate: '98.0' },
];
const names = ['张三', '李四', '王五', '赵六', '钱七', '孙八'];

function scaleFor(period) {
  return { 1: 1, 2: 24, 3: 30, 4: 7 }[Number(period)] || 1;
}

module.exports = (api) => {
  api.post('/shop/order/history', (req) => {
    const k = scaleFor(req.body.period);
    return api.ok({
      finishedCount: 186 * k,
      deliveredCount: 180 * k,
      overtimeCount: 9 * k,
      unfinishCount: 23,
      canceledCount: 4 * k,
      abnormalCount: 2 * k,
      externalElemeCount: 12 * k,
      selfTakenCount: 6 * k,
      onTimeRates: origins,
    });
  });

  api.post('/shop/order/count', () => api.ok(api.data('order_count')));

  api.post('/shop/ranking', (req) => {
    const k = scaleFor(req.body.period);
    const type = Number(req.body.type) || 1;
    const rankings = names.map((name, i) => ({
      id: 100 + i,
      name: type === 4 ? `无人车-编号-00${i + 1}` : name,
      ranking: i + 1,
      taskCount: (60 - i * 7) * k,
      onTimeRate: [100, 98.5, 97.2, 95, 93.8, 90.1][i],
    }));
    return api.ok({ rankings });
  });

  // The update server offers a newer build, which may be skipped. The
  // account asking (its uid header, the user id that ends the shell's path,
  // else the last sign-in) may be told otherwise by its "update" in
  // data/login.json: "same" echoes the running version (no update), "forced"
  // makes the newer build a forced update.
  const accounts = Object.values(api.data('login').accounts).filter((a) => a.userInfo);
  api.getPrefix('/update/v/', (req) => {
    const segments = req.path.split('/');
    const uid = req.headers.uid || segments[7] || api.session?.uid;
    const kind = accounts.find((a) => String(a.userInfo.id) === String(uid))?.update;
    // ".../v/<package>/<version>/official/ios/<user>" or ".../v/<bundle>-<version>-official-ios"
    const running = segments.length > 5 ? segments[4] : /-([0-9][0-9.]*)-official-/.exec(req.path)?.[1];
    const same = kind === 'same' && running;
    return {
      code: 200,
      msg: 'success',
      data: {
        version: same ? running : '1.1.0.1',
        description: '修复已知问题，提升稳定性',
        // The server's codes: 0 cannot be skipped, 1 can.
        forceUpdate: kind === 'forced' ? 0 : 1,
        appStoreUrl: 'https://apps.example.invalid/station',
      },
    };
  });

  // Changing live counters every few seconds for whoever is connected
  // (--no-ticker keeps them still, for tests that send their own;
  // --ticker-ms N sends them every N ms).
  if (process.argv.includes('--no-ticker')) return;
  const tickerArg = process.argv.indexOf('--ticker-ms');
  const tickerMs = tickerArg >= 0 ? Number(process.argv[tickerArg + 1]) || 5000 : 5000;
  api.onSocket = (api.onSocket || []).concat((io) => {
    const base = api.data('order_count');
    let tick = 0;
    const timer = setInterval(() => {
      tick += 1;
      const counts = {};
      for (const [key, value] of Object.entries(base)) counts[key] = Math.max(0, value + ((tick * (key.length % 5)) % 4) - 1);
      io.of('/user').emit('order_count', counts);
    }, tickerMs);
    timer.unref();
  });
};
