-- Indexes for the cost-row searches of the costing: each search seeks by material, tool type and
-- surface finish (milling and turning also by the machine it tries), then reads D or H in order.
-- Run on every new template and on every one opened for editing; safe to run again.
CREATE INDEX IF NOT EXISTS MillOperationCostByToolAndD ON MillOperationCost( id_material, tool_type, surface_finish, D );
CREATE INDEX IF NOT EXISTS MillOperationCostByMachineAndD ON MillOperationCost( id_material, tool_type, surface_finish, id_operation, D );
CREATE INDEX IF NOT EXISTS DrillOperationCostByToolAndD ON DrillOperationCost( id_material, tool_type, D );
CREATE INDEX IF NOT EXISTS TurnOperationCostByToolAndH ON TurnOperationCost( id_material, tool_type, surface_finish, H );
CREATE INDEX IF NOT EXISTS TurnOperationCostByMachineAndH ON TurnOperationCost( id_material, tool_type, surface_finish, id_operation, H );
CREATE INDEX IF NOT EXISTS CutOperationCostByMaterial ON CutOperationCost( id_material, id_thickness, id_operation );
-- The rule pages and the rule passes of the costing read a rule's parameters by its id.
CREATE INDEX IF NOT EXISTS RuleParametersByRule ON RuleParameters( RuleID );
-- The pages look up the classes and stock of a material, and the imports check a moulded material per row.
CREATE INDEX IF NOT EXISTS SpecificByClass ON Specific( general_id );
CREATE INDEX IF NOT EXISTS MaterialBySpecific ON Material( specific_id );
CREATE INDEX IF NOT EXISTS CastingMaterialByMaterial ON CastingMaterial( id_material );
CREATE INDEX IF NOT EXISTS PlasticMaterialByMaterial ON PlasticMaterial( id_material );
