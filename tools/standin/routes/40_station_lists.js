// The station's people and vehicles, split by the working / resting filter.
// The lists are api.staff (lib/staff.js): role switches, forced offline and
// vehicle switches elsewhere move people and vehicles between the tabs.
const { freshStaff, view } = require('../lib/staff');

module.exports = (api) => {
  api.onReset(() => {
    api.staff = freshStaff(api);
  });
  for (const vehicle of api.data('staff').vehicles) api.remoteVehicleIds.add(vehicle.id);
  for (const key of ['riders', 'loaders', 'butlers', 'vehicles']) {
    api.post(`/shop/${key}`, (req) => {
      const online = String(req.body.status) === '1';
      const all = api.staff[key];
      return api.ok({
        onlineCount: all.filter((e) => e.online).length,
        offlineCount: all.filter((e) => !e.online).length,
        [key]: all.filter((e) => e.online === online).map(view),
      });
    });
  }
};
